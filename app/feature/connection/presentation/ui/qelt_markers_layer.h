#pragma once
// The markers of the home map: one per country group up to zoom 3.5, one per
// city group above. The layer is a child of the map that covers it but takes
// input only on its markers (a mask), and moves them itself on camera
// changes, so panning never repaints the page. A change of level replays the
// 600 ms entry: the layer fades in over the first half and each marker pops
// in (ease-out-back) after min(index * 20, 150) ms.
#include <QPointer>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <vector>

#include "feature/connection/presentation/ui/expanded_location.h"
#include "feature/connection/presentation/ui/home_layout.h"
#include "feature/node/data/models/node_group.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class MapView;
class DesktopLocationMenu;
class QeltMarkerButton;

class QeltMarkersLayer : public ConsumerWidget {
 public:
  using OnExpanded = std::function<void(std::optional<ExpandedLocation>)>;

  QeltMarkersLayer(ProviderContainer& container, MapView& map, QWidget* parent = nullptr);

  // The desktop layout's menu state; without a handler (narrow layout) a tap
  // always opens the node list.
  void setExpandedLocation(std::optional<ExpandedLocation> location, OnExpanded onChanged);

  MarkerLevel level() const { return level_; }
  const std::vector<NodeGroup>& groups() const { return groups_; }
  QeltMarkerButton* markerAt(int index) const;
  int markerCount() const { return static_cast<int>(markers_.size()); }
  DesktopLocationMenu* locationMenu() const { return menu_; }
  bool isAnimating() const { return entry_.state() == QAbstractAnimation::Running; }

  // Opens the node list sheet (filtered by the tapped country).
  std::function<void()> onOpenNodeList;

  // The handlers, as a marker calls them.
  void tapGroup(int index);
  void connectGroup(int index);

  // Moves the markers to the camera (called by the map on every change).
  void layoutMarkers();

 protected:
  void build() override;

 private:
  void rebuildMarkers(const std::vector<NodeGroup>& groups, std::optional<std::int64_t> activeId);
  void applyEntry(double elapsedMs);
  bool toggleDesktopLocationMenu(const NodeGroup& group);
  void toast(const char* key);
  void updateLocationMenu();
  void tapMenuNode(const NodeModel& node);

  MapView* map_;
  std::optional<ExpandedLocation> expanded_;
  OnExpanded onExpanded_;
  MarkerLevel level_ = MarkerLevel::country;
  bool levelKnown_ = false;
  bool isAuthenticated_ = false;
  std::optional<std::int64_t> activeNodeId_;
  std::vector<NodeGroup> groups_;
  std::vector<QPointer<QeltMarkerButton>> markers_;
  std::vector<double> scale_;
  QVariantAnimation entry_;
  QPointer<DesktopLocationMenu> menu_;
  int menuGroup_ = -1;
};

}  // namespace zorva
