/*
 * Wraps a scroll view and turns its notifications into a pull to refresh. While a drag lasts the
 * deepest pull is recorded; on release it is compared with the threshold and may start the refresh
 * task. The task shows the spinner, awaits the callback, then hides the spinner and logs a
 * failure. One flag keeps a second refresh from starting while one runs.
 */
#include "component/refresh/refresh_scroll_view.h"

#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "component/spinner/rotating_spinner.h"
#include "core/logger/logger.h"
#include "platform/async/detached_task.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

RefreshScrollView::RefreshScrollView(std::function<QCoro::Task<>()> onRefresh, QWidget* parent, Clock& clock,
                                     double indicatorStroke)
    : QWidget(parent), onRefresh_(std::move(onRefresh)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScrollView(this, clock);
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  column->addWidget(scroll_);
  spinner_ = new RotatingSpinner(24, 24, std::nullopt, indicatorStroke, true, this, clock);
  spinner_->hide();
  notifications_ =
      scroll_->engine().addNotificationListener([this](const ScrollNotification& n) { onNotification(n); });
}

RefreshScrollView::~RefreshScrollView() = default;

void RefreshScrollView::setContent(QWidget* content) {
  // The offset is read before the content is swapped. A negative one, from a swap in the middle of
  // a pull, is raised to 0.
  const double at = scroll_->engine().pixels();
  scroll_->setContent(content);
  scroll_->engine().jumpTo(std::max(0.0, at));
}

QWidget* RefreshScrollView::content() const { return scroll_->content(); }

ScrollEngine& RefreshScrollView::engine() { return scroll_->engine(); }

void RefreshScrollView::onNotification(const ScrollNotification& n) {
  // With a minimum extent of 0 and pixels at -95 the pull is 95. The maximum is kept, so easing
  // back to 10 before release still counts as 95.
  if (n.dragging) deepestPull_ = std::max(deepestPull_, n.metrics.minScrollExtent - n.metrics.pixels);
  if (n.kind == ScrollNotification::Kind::end || (!n.dragging && deepestPull_ > 0)) {
    const bool pulled = deepestPull_ >= kRefreshPull;
    // Reset before refreshing, so the end notification that follows a release does not count the
    // same pull twice.
    deepestPull_ = 0;
    if (pulled) refresh();
  }
}

void RefreshScrollView::refresh() {
  if (refreshing_ || !onRefresh_) return;
  startTask("refresh_scroll_view: runRefresh", runRefresh(QPointer<RefreshScrollView>(this), onRefresh_));
}

// Static, with its own copies of the pointer and the callback, so the coroutine does not rely on a
// view that may be deleted while it waits.
QCoro::Task<> RefreshScrollView::runRefresh(QPointer<RefreshScrollView> view,
                                            std::function<QCoro::Task<>()> onRefresh) {
  if (!view) co_return;
  view->refreshing_ = true;
  view->placeSpinner();
  view->spinner_->show();
  view->spinner_->raise();
  std::exception_ptr failure;
  try {
    co_await onRefresh();
  } catch (...) {
    // Held until the spinner is hidden, so success and failure share the same cleanup; it is
    // logged even if the view is gone.
    failure = std::current_exception();
  }
  // The list may have been rebuilt meanwhile: only a view still shown is touched.
  if (view) {
    view->refreshing_ = false;
    view->spinner_->hide();
  }
  if (failure) Logger::logPlatformDispatcherError(failure);
}

void RefreshScrollView::placeSpinner() {
  // The spinner is in no layout, so it is centred by hand: 24 wide in a 400 px view gives x = 188.
  spinner_->move((width() - spinner_->width()) / 2, 12);
}

void RefreshScrollView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeSpinner();
}

}  // namespace zorva
