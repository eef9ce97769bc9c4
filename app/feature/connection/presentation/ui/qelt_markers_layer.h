#pragma once
// The markers of the home map: one per country group up to zoom 3.5, one per
// city group above. The layer is one transparent child of the map that
// paints every marker itself and lets input off its markers through to the
// map below; camera changes only move the markers' rectangles, so panning
// never repaints the page and two hundred markers cost a frame little. Each
// marker still behaves as a button: hover and press looks, tap, double tap
// and long press, Tab to move between markers, Enter or Space to tap, and an
// accessible child per marker with its name. A change of level replays the
// 600 ms entry: the layer fades in over the first half and each marker fades
// and pops in (ease-out-back, overshooting briefly) from min(index * 20, 150)
// ms to the end of the run.
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "feature/connection/presentation/ui/expanded_location.h"
#include "feature/connection/presentation/ui/home_layout.h"
#include "feature/connection/presentation/ui/marker_sprites.h"
#include "feature/node/data/models/node_group.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class MapView;
class DesktopLocationMenu;

class QeltMarkersLayer : public ConsumerWidget {
 public:
  using OnExpanded = std::function<void(std::optional<ExpandedLocation>)>;
  static constexpr Milliseconds kLongPress{500};
  static constexpr Milliseconds kDoubleTap{300};
  // A marker's taps closer together than this are dropped (a button's throttle).
  static constexpr Milliseconds kTapThrottle{500};

  QeltMarkersLayer(ProviderContainer& container, MapView& map, QWidget* parent = nullptr,
                   Clock& clock = Clock::system());
  ~QeltMarkersLayer() override;

  // The desktop layout's menu state; without a handler (narrow layout) a tap
  // always opens the node list.
  void setExpandedLocation(std::optional<ExpandedLocation> location, OnExpanded onChanged);

  MarkerLevel level() const { return level_; }
  const std::vector<NodeGroup>& groups() const { return groups_; }
  int markerCount() const { return static_cast<int>(groups_.size()); }
  // "marker." + country (+ "." + city): the marker's key; -1 when absent.
  int markerIndex(const QString& key) const;
  QString markerKey(int index) const;
  QString markerName(int index) const;
  // Where the marker is drawn (its 34 square, scaled while it pops in) and
  // the round button inside that takes input, in layer coordinates.
  QRect markerRect(int index) const;
  QRectF markerButtonRect(int index) const;
  bool isMarkerShown(int index) const;
  MarkerLook markerLook(int index) const;
  // The marker under a point of the layer, the topmost first; -1 for none.
  int markerAtPoint(const QPointF& point) const;
  int focusedMarker() const { return focused_; }
  // Blending from its previous hover or press look right now.
  bool isLookBlending(int index) const;
  double fade() const { return fade_; }
  DesktopLocationMenu* locationMenu() const;
  bool isAnimating() const { return entry_.state() == QAbstractAnimation::Running; }

  // A marker's entry at a time of the run: 0 before its delay, then up the
  // ease-out-back curve to 1 at the end (above 1 on the way). It scales by
  // the value (not below 0) and shows with it as opacity (0 to 1).
  static double entryProgress(int index, double elapsedMs);
  double markerOpacity(int index) const;

  // Opens the node list sheet (filtered by the tapped country).
  std::function<void()> onOpenNodeList;

  // The handlers, as a marker calls them.
  void tapGroup(int index);
  void connectGroup(int index);

  // Moves the markers to the camera (called by the map on every change).
  void layoutMarkers();

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class MarkersLayerAccessible;
  friend class MarkerAccessible;

  void rebuildMarkers(const std::vector<NodeGroup>& groups, std::optional<std::int64_t> activeId);
  void applyEntry(double elapsedMs);
  bool toggleDesktopLocationMenu(const NodeGroup& group);
  void toast(const char* key);
  void updateLocationMenu();
  void tapMenuNode(const NodeModel& node);
  // A tap as the button gives it: throttled, after the double-tap wait.
  void throttledTap(int index);
  void setHovered(int index);
  // Before a marker's hover or press look changes: blend from the old one.
  void lookWillChange(int index);
  void setFocused(int index, bool fromKeyboard);
  void updateMarker(int index);
  void notifyAccessible(int index, int event);
  void dropAccessibleChildren();

  MapView* map_;
  Clock* clock_;
  std::optional<ExpandedLocation> expanded_;
  OnExpanded onExpanded_;
  MarkerLevel level_ = MarkerLevel::country;
  bool levelKnown_ = false;
  bool isAuthenticated_ = false;
  std::optional<std::int64_t> activeNodeId_;
  std::vector<NodeGroup> groups_;
  std::vector<QString> keys_, names_;
  std::vector<bool> selected_;
  std::vector<double> scale_;
  std::vector<double> opacity_;
  std::vector<QRect> rects_;
  std::vector<bool> shown_;
  double fade_ = 1.0;
  QVariantAnimation entry_;
  QPointer<DesktopLocationMenu> menu_;
  // The group whose menu is open, and the latest lists it comes from.
  std::optional<NodeGroup> menuGroup_;
  std::vector<NodeGroup> countryGroups_, cityGroups_;
  // What the location menu looks its group up in.
  std::vector<NodeGroup> menuCountryGroups_, menuCityGroups_;

  MarkerSprites sprites_;
  int hovered_ = -1;
  int pressed_ = -1;
  int focused_ = -1;
  bool focusOutline_ = false;
  bool longPressed_ = false;
  int pendingTap_ = -1;
  struct LookFade {
    QString key;
    MarkerLook from;
    Milliseconds start;
  };
  std::vector<LookFade> lookFades_;
  Milliseconds lookFadeMs_{0};
  QTimer lookFadeTicker_;
  Timer longPressTimer_;
  Timer doubleTapTimer_;
  // When each marker's last tap ran, by key.
  QHash<QString, Milliseconds> lastTaps_;
  // Accessible children, made when a reader asks, dropped with the markers.
  mutable std::vector<unsigned> accessibleIds_;
};

}  // namespace zorva
