/*
 * Opens a dialog route with its own barrier dismissal switched off and puts an event filter on it
 * that decides about Escape and barrier clicks instead. The filter asks the caller's isBusy at
 * each event, so a request that starts while the dialog is open blocks closing at once. The
 * coroutine variant opens the same route and waits for the value it is popped with.
 */
#include "feature/user/presentation/account_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>


namespace zorva {

namespace {

// A child of the route it watches, so it is deleted with the route and needs no owner of its own.
class AccountDialogGuard : public QObject {
 public:
  AccountDialogGuard(ui::ZorvaDialogRoute* route, AccountDialogOptions options)
      : QObject(route), route_(route), options_(std::move(options)) {
    route->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != route_) return false;
    // An empty isBusy counts as not busy; calling an empty std::function would throw.
    const bool busy = options_.isBusy && options_.isBusy();
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      if (options_.escapeCloses && !busy && !route_->isPopped()) route_->pop();
      // Escape is consumed even when it closes nothing, so the route's own key handling never sees
      // it.
      return true;
    }
    // Presses and releases that no child of the dialog takes bubble up here
    // too: only a tap that starts and ends on the barrier closes the dialog.
    if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      // The press is only noted and then passed on; the decision waits for the release.
      barrierPressed_ = m->button() == Qt::LeftButton && onBarrier(m->position().toPoint());
      return false;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      const bool tap = barrierPressed_ && m->button() == Qt::LeftButton && onBarrier(m->position().toPoint());
      // Cleared on every release, so an earlier press cannot pair with a later release. A drag
      // from the content out to the barrier leaves this false and closes nothing.
      barrierPressed_ = false;
      if (tap && options_.barrierCloses && !busy && !route_->isPopped()) route_->pop();
      return true;
    }
    return false;
  }

 private:
  bool onBarrier(QPoint at) const {
    const QWidget* content = route_->content();
    // Without a content widget the whole route counts as barrier.
    return route_->rect().contains(at) && !(content && content->geometry().contains(at));
  }

  ui::ZorvaDialogRoute* route_;
  AccountDialogOptions options_;
  bool barrierPressed_ = false;
};

}  // namespace

ui::ZorvaDialogRoute* openAccountDialog(QWidget* context, const RouteContentBuilder& build,
                                        AccountDialogOptions options) {
  DialogRouteOptions o;
  o.barrierDismissible = false;
  o.barrierColor = QColor::fromRgba(kAccountBarrierColor);
  o.useRootNavigator = true;
  o.inset = options.inset;
  auto* route = openDialogRoute(routeHostFor(context, true), build, o);
  new AccountDialogGuard(route, std::move(options));
  return route;
}

QCoro::Task<QVariant> showAccountDialog(QWidget* context, RouteContentBuilder build, AccountDialogOptions options) {
  // The future is taken before the first suspension, and neither context nor route is used
  // afterwards, so the wait does not depend on either staying alive.
  QFuture<QVariant> popped = openAccountDialog(context, build, std::move(options))->result();
  co_return co_await routeResult(popped);
}

}  // namespace zorva
