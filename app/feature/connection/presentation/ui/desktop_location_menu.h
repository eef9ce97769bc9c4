#pragma once
// The pop-up list of one location's nodes next to its marker (desktop
// layout): rows of 56 with 8 between them, at most 345 high, then it
// scrolls. A row takes a click, Enter and Space; a busy (grey) node's row is
// disabled.
#include <QImage>
#include <QScrollArea>
#include <functional>
#include <vector>

#include "feature/node/data/models/node_model.h"

class QPainter;

namespace zorva {

class DesktopLocationMenu : public QScrollArea {
 public:
  // `label` names a row (the node's country in the interface language).
  DesktopLocationMenu(std::vector<NodeModel> nodes, std::function<QString(const NodeModel&)> label,
                      std::function<void(const NodeModel&)> onNodeTap, QWidget* parent = nullptr);
  int rowCount() const { return static_cast<int>(rows_.size()); }
  QWidget* row(int i) const { return rows_.at(i); }
  // The card's soft shadow, painted by the parent under the menu: an
  // opacity effect already sits on the menu for its entry, and a widget
  // takes one effect only. Drawn at the menu's geometry in parent
  // coordinates, at `opacity` (the entry's fade).
  void paintShadow(QPainter& painter, double opacity) const;
  // Where the shadow reaches, in parent coordinates.
  QRect shadowRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<QWidget*> rows_;
  // Blurred once per card size.
  mutable QImage shadow_;
};

}  // namespace zorva
