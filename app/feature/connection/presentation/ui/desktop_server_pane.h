#pragma once
// The left pane of the desktop home: every location, one group per country
// in stored order with the best status of its nodes, the check on the group
// and node of the current connection, and a click that connects. A country
// with several nodes opens in place; the open country belongs to the home
// page, which also opens its node menu on the map.
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "feature/node/data/models/node_model.h"
#include "platform/state/consumer_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace zorva {

class AppText;

// The node's tag texts joined with single blanks.
QString nodeSubtitle(const NodeModel& node);

class DesktopServerPane : public ConsumerWidget {
 public:
  static constexpr int kWidth = 250;
  using OnExpandedCountryChanged = std::function<void(std::optional<QString>)>;

  explicit DesktopServerPane(ProviderContainer& container, QWidget* parent = nullptr);

  void setExpandedCountry(std::optional<QString> country, OnExpandedCountryChanged onChanged);
  const std::optional<QString>& expandedCountry() const { return expanded_; }
  // A click on a node: sign-up when signed out, nothing for a busy node, the
  // quota gate, then the controller.
  void connectNode(const NodeModel& node);

 protected:
  void build() override;

 private:
  void rebuildList();
  QWidget* groupTile(QWidget* list, const QString& code, const std::vector<NodeModel>& nodes);

  AppText* title_;
  QScrollArea* scroll_;
  QWidget* spinner_ = nullptr;
  std::optional<QString> expanded_;
  std::optional<QString> shownExpanded_;
  OnExpandedCountryChanged onChanged_;
  std::vector<NodeModel> nodes_;
  bool hasNodes_ = false;
  std::optional<std::int64_t> connectedId_;
};

}  // namespace zorva
