/*
 * Wraps a ticket list in a scroll view and turns a long enough pull at the top into one run of the
 * owner's refresh task. Scroll notifications record the deepest pull of a drag, and its release
 * decides whether refresh starts the coroutine that shows and hides the spinner.
 */
#include "feature/ticket/presentation/view/desktop_ticket_scrollable.h"

#include <algorithm>
#include <exception>
#include <QVBoxLayout>

#include "core/logger/logger.h"
#include "platform/ui/scroll_view.h"
#include "shared/spinner/rotating_spinner.h"

namespace zorva {

DesktopTicketScrollable::DesktopTicketScrollable(std::function<QCoro::Task<>()> onRefresh, QWidget* child,
                                                 QWidget* parent, Clock& clock)
    : QWidget(parent), onRefresh_(std::move(onRefresh)) {
  setObjectName(QStringLiteral("desktop_ticket_scrollable"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScrollView(this, clock);
  // Pullable even when the content is shorter than the view.
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  scroll_->setContent(child);
  column->addWidget(scroll_);
  // The spinner is not in the layout, so it floats over the list and is centred by hand in
  // runRefresh and resizeEvent.
  spinner_ = new RotatingSpinner(24, 24, std::nullopt, 2.5, true, this, clock);
  spinner_->setObjectName(QStringLiteral("desktop_ticket_refresh_indicator"));
  spinner_->hide();
  notifications_ =
      scroll_->engine().addNotificationListener([this](const ScrollNotification& n) { onNotification(n); });
}

DesktopTicketScrollable::~DesktopTicketScrollable() = default;

ScrollEngine& DesktopTicketScrollable::engine() { return scroll_->engine(); }

void DesktopTicketScrollable::onNotification(const ScrollNotification& n) {
  // Past the top, pixels is below the minimum: with minimum 0 and pixels -95 the pull is 95.
  // Ordinary scrolling gives negative values, which never beat the starting 0.
  if (n.dragging) deepestPull_ = std::max(deepestPull_, n.metrics.minScrollExtent - n.metrics.pixels);
  if (n.kind == ScrollNotification::Kind::end || (!n.dragging && deepestPull_ > 0)) {
    const bool pulled = deepestPull_ >= kRefreshPull;
    // Reset before refreshing, so the notifications of the bounce back cannot trigger a second
    // run.
    deepestPull_ = 0;
    if (pulled) refresh();
  }
}

void DesktopTicketScrollable::refresh() {
  if (refreshing_ || !onRefresh_) return;
  runRefresh(QPointer<DesktopTicketScrollable>(this), onRefresh_);
}

// Static, with both arguments by value: they live in the coroutine frame and stay valid if the
// widget is destroyed during the await.
QCoro::Task<> DesktopTicketScrollable::runRefresh(QPointer<DesktopTicketScrollable> view,
                                                  std::function<QCoro::Task<>()> onRefresh) {
  if (!view) co_return;
  view->refreshing_ = true;
  view->spinner_->move((view->width() - view->spinner_->width()) / 2, 12);
  view->spinner_->show();
  view->spinner_->raise();
  std::exception_ptr failure;
  try {
    co_await onRefresh();
  } catch (...) {
    failure = std::current_exception();
  }
  // The list may have been rebuilt meanwhile: only a view still shown is touched.
  if (view) {
    view->refreshing_ = false;
    view->spinner_->hide();
  }
  if (failure) Logger::logPlatformDispatcherError(failure);
}

void DesktopTicketScrollable::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  spinner_->move((width() - spinner_->width()) / 2, 12);
}

}  // namespace zorva
