/*
 * Gives the content the view's width and its own height, reports the overflow to the engine as the
 * scroll range, and shifts the content up by the engine's position whenever the engine notifies.
 */
#include "platform/ui/scroll_view.h"

#include <QEvent>
#include <cmath>

namespace zorva {

ScrollView::ScrollView(QWidget* parent, Clock& clock)
    : QWidget(parent), engine_(new ScrollEngine(this, clock)) {
  moved_ = engine_->addListener([this] { place(); });
}

void ScrollView::setContent(QWidget* content) {
  delete content_;
  content_ = content;
  if (!content_) return;
  content_->setParent(this);
  content_->installEventFilter(this);
  content_->show();
  relayout();
}

double ScrollView::contentHeight() const {
  if (!content_) return 0;
  return content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
}

void ScrollView::resizeEvent(QResizeEvent*) { relayout(); }

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
  // A layout change inside the content alters its height and so the scroll range. Returning false
  // lets the content handle the event too.
  if (watched == content_ && event->type() == QEvent::LayoutRequest) relayout();
  return false;
}

void ScrollView::relayout() {
  if (!content_) return;
  const int h = static_cast<int>(std::ceil(contentHeight()));
  content_->resize(width(), std::max(h, 0));
  // Content 1000 high in a view 600 high scrolls from 0 to 400; shorter content gets an empty
  // range.
  engine_->setExtents(0, std::max(0.0, h - static_cast<double>(height())), height());
  place();
}

void ScrollView::place() {
  if (content_) content_->move(0, -static_cast<int>(std::lround(engine_->pixels())));
}

}  // namespace zorva
