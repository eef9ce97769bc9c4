#pragma once
// The pop-up list of one location's nodes next to its marker (desktop
// layout): rows of 56 with 8 between them, at most 345 high, then it
// scrolls. A row takes a click, Enter and Space; a busy (grey) node's row is
// disabled.
#include <QScrollArea>
#include <functional>
#include <vector>

#include "feature/node/data/models/node_model.h"

namespace zorva {

class DesktopLocationMenu : public QScrollArea {
 public:
  // `label` names a row (the node's country in the interface language).
  DesktopLocationMenu(std::vector<NodeModel> nodes, std::function<QString(const NodeModel&)> label,
                      std::function<void(const NodeModel&)> onNodeTap, QWidget* parent = nullptr);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  QWidget* row(int i) const { return rows_.at(i); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<QWidget*> rows_;
};

}  // namespace zorva
