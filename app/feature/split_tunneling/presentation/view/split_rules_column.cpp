/*
 * Fills a tall column with row widgets only as they are needed. Scrolling, a viewport resize, a
 * resize of the column and its first showing all lead to makeRowsInView, which works out the
 * visible index range and calls make for the empty slots in rows_. Keyboard stepping calls make as
 * well, so a slot may be filled far from the view. Without a call to watch, the column's whole
 * height counts as in view.
 */
#include "feature/split_tunneling/presentation/view/split_rules_column.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace zorva {
namespace {

// Rows made beyond the view's edges, so that a scroll step rarely waits.
constexpr int kRowsBeyond = 2;

class ViewportResizes : public QObject {
 public:
  ViewportResizes(std::function<void()> onResize, QObject* parent)
      : QObject(parent), onResize_(std::move(onResize)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) onResize_();
    // False lets the viewport go on to handle its own resize.
    return false;
  }

 private:
  std::function<void()> onResize_;
};

}  // namespace

SplitRulesColumn::SplitRulesColumn(int rowCount, int rowHeight,
                                   std::function<QWidget*(int, QWidget*)> makeRow,
                                   std::function<QWidget*(QWidget*)> focusTarget, QWidget* parent)
    : QWidget(parent),
      rowHeight_(rowHeight),
      makeRow_(std::move(makeRow)),
      focusTarget_(std::move(focusTarget)),
      rows_(static_cast<std::size_t>(std::max(rowCount, 0)), nullptr) {
  setObjectName("split_rules_column");
  // The full height is claimed before any row exists, so the scroll range is right from the start:
  // 100 rows of 50 make 5000 pixels.
  setFixedHeight(this->rowCount() * rowHeight_);
}

void SplitRulesColumn::watch(QScrollArea* scroll) {
  scroll_ = scroll;
  connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeRowsInView(); });
  scroll->viewport()->installEventFilter(new ViewportResizes([this] { makeRowsInView(); }, this));
}

void SplitRulesColumn::resizeEvent(QResizeEvent*) {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]) rows_[i]->setGeometry(0, static_cast<int>(i) * rowHeight_, width(), rowHeight_);
  makeRowsInView();
}

void SplitRulesColumn::showEvent(QShowEvent*) { makeRowsInView(); }

void SplitRulesColumn::makeRowsInView() {
  // Nothing is made while hidden, when the geometry may not be settled; showEvent catches up.
  if (rows_.empty() || !isVisible()) return;
  int top = 0, bottom = height();
  // mapFrom needs the viewport to be an ancestor, so the test comes first.
  if (scroll_ && scroll_->viewport()->isAncestorOf(this)) {
    top = mapFrom(scroll_->viewport(), QPoint(0, 0)).y();
    bottom = top + scroll_->viewport()->height();
  }
  // With rows of 50, a scroll offset of 250 and a viewport 200 high, top is 250 and bottom 450, so
  // rows 5 - 2 = 3 to 9 + 2 = 11 are made, clamped to the list.
  const int first = std::max(0, top / rowHeight_ - kRowsBeyond);
  const int last = std::min(rowCount() - 1, bottom / rowHeight_ + kRowsBeyond);
  for (int i = first; i <= last; ++i)
    if (!rows_[static_cast<std::size_t>(i)]) make(i);
}

QWidget* SplitRulesColumn::focusTargetOf(int i) const {
  QWidget* r = rows_[static_cast<std::size_t>(i)];
  return r && focusTarget_ ? focusTarget_(r) : nullptr;
}

QWidget* SplitRulesColumn::make(int i) {
  QWidget* r = makeRow_(i, this);
  rows_[static_cast<std::size_t>(i)] = r;
  r->setGeometry(0, i * rowHeight_, width(), rowHeight_);
  // A new widget joins the focus chain at its end: put the row's button
  // between those of the nearest made rows.
  if (QWidget* mine = focusTargetOf(i)) {
    QWidget* before = nullptr;
    for (int j = i - 1; j >= 0 && !before; --j) before = focusTargetOf(j);
    // With no made row above, the button must go ahead of the first one below, so the chain is
    // walked back from there to the nearest focusable widget outside this row.
    if (!before) {
      QWidget* after = nullptr;
      for (int j = i + 1; j < rowCount() && !after; ++j) after = focusTargetOf(j);
      for (QWidget* w = after ? after->previousInFocusChain() : nullptr; w && w != after && w != window();
           w = w->previousInFocusChain()) {
        if (w != mine && !mine->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus) {
          before = w;
          break;
        }
      }
    }
    if (before) QWidget::setTabOrder(before, mine);
  }
  if (isVisible()) r->show();
  return r;
}

bool SplitRulesColumn::focusNextPrevChild(bool next) {
  QWidget* focused = window()->focusWidget();
  if (focused && isAncestorOf(focused)) {
    // Rows sit at multiples of the row height, so a button at y = 160 in rows of 50 belongs to row
    // 3. Past either end, or when the neighbour has no button, Qt's own focus step takes over.
    const int i = focused->mapTo(this, QPoint(0, 0)).y() / rowHeight_;
    const int j = next ? i + 1 : i - 1;
    if (j >= 0 && j < rowCount()) {
      if (!rows_[static_cast<std::size_t>(j)]) make(j);
      if (QWidget* target = focusTargetOf(j)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (scroll_) scroll_->ensureWidgetVisible(target);
        return true;
      }
    }
  }
  return QWidget::focusNextPrevChild(next);
}

}  // namespace zorva
