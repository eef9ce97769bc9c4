/*
 * Adds pull to refresh to a scroll view. Scroll notifications record how far a drag went past the
 * top, and letting go after a deep enough pull starts the given task, with a spinner shown until
 * it ends.
 */
#include "feature/referral/presentation/ui/referral_refresh_scroll_view.h"

#include <QVBoxLayout>

#include "core/logger/logger.h"
#include "platform/ui/scroll_view.h"
#include "shared/spinner/rotating_spinner.h"

namespace zorva {

ReferralRefreshScrollView::ReferralRefreshScrollView(std::function<QCoro::Task<>()> onRefresh, QWidget* parent,
                                                     Clock& clock)
    : QWidget(parent), onRefresh_(std::move(onRefresh)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScrollView(this, clock);
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  column->addWidget(scroll_);
  spinner_ = new RotatingSpinner(24, 24, std::nullopt, 2, true, this, clock);
  spinner_->setObjectName("referral_refresh_indicator");
  spinner_->hide();
  notifications_ =
      scroll_->engine().addNotificationListener([this](const ScrollNotification& n) { onNotification(n); });
}

ReferralRefreshScrollView::~ReferralRefreshScrollView() = default;

// The offset is read before the content is swapped and restored afterwards, so new content keeps
// the reader's place. During a pull it is negative, and -30, say, becomes 0.
void ReferralRefreshScrollView::setContent(QWidget* content) {
  const double at = scroll_->engine().pixels();
  scroll_->setContent(content);
  scroll_->engine().jumpTo(std::max(0.0, at));
}

QWidget* ReferralRefreshScrollView::content() const { return scroll_->content(); }

ScrollEngine& ReferralRefreshScrollView::engine() { return scroll_->engine(); }

// The deepest point of the drag counts, not the last: with a minimum extent of 0, an offset of -70
// records 70 even if the finger then moves back. The value is cleared before refreshing, so later
// notifications of the same release cannot start a second run.
void ReferralRefreshScrollView::onNotification(const ScrollNotification& n) {
  if (n.dragging) deepestPull_ = std::max(deepestPull_, n.metrics.minScrollExtent - n.metrics.pixels);
  if (n.kind == ScrollNotification::Kind::end || (!n.dragging && deepestPull_ > 0)) {
    const bool pulled = deepestPull_ >= kRefreshPull;
    deepestPull_ = 0;
    if (pulled) refresh();
  }
}

void ReferralRefreshScrollView::refresh() {
  if (refreshing_ || !onRefresh_) return;
  // The coroutine runs to its first suspension within this call, so refreshing_ already guards
  // against another pull when a waiting refresh returns here.
  runRefresh(QPointer<ReferralRefreshScrollView>(this), onRefresh_);
}

// The callback is taken by value so that it lives in the coroutine even if the view is destroyed,
// which is why the view is tested again after the wait. A failure is kept until the spinner is
// hidden, then logged, so it cannot leave the view stuck in refreshing.
QCoro::Task<> ReferralRefreshScrollView::runRefresh(QPointer<ReferralRefreshScrollView> view,
                                                    std::function<QCoro::Task<>()> onRefresh) {
  view->refreshing_ = true;
  view->placeSpinner();
  view->spinner_->show();
  view->spinner_->raise();
  std::exception_ptr failure;
  try {
    co_await onRefresh();
  } catch (...) {
    failure = std::current_exception();
  }
  if (view) {
    view->refreshing_ = false;
    view->spinner_->hide();
  }
  if (failure) Logger::logPlatformDispatcherError(failure);
}

void ReferralRefreshScrollView::placeSpinner() {
  spinner_->move((width() - spinner_->width()) / 2, 12);
}

void ReferralRefreshScrollView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeSpinner();
}

}  // namespace zorva
