/*
 * Flows items left to right and starts a new row when the next one would cross the right edge.
 * Measuring and placing share one walk, arrange, so the height reported for a width follows the
 * same row breaks as the final geometry. The layout owns its items and deletes those still in it
 * when destroyed.
 */
#include "component/layout/wrap_layout.h"

#include <QWidget>
#include <algorithm>

namespace zorva {

WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(spacing);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// Just the largest single item plus margins, since rows can wrap down to one item each; the height
// of all rows comes from heightForWidth.
QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const { return minimumSize(); }

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = std::max(0, spacing());
  int x = area.x(), y = area.y(), rowHeight = 0;
  // In a width of 100 with gap 10, a 45-wide item puts the next at x 55: 45 more ends at 100 and
  // stays, 46 wraps.
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // A new row when this item would pass the right edge, unless the row is empty.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap;
    rowHeight = std::max(rowHeight, hint.height());
  }
  const QMargins m = contentsMargins();
  // y began below the top margin, so only the bottom one is added.
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace zorva
