/*
 * Turns Qt application states and main-window hide events into one lifecycle and runs the work
 * each change calls for. The provider wires both sources to
 * AppLifecycleObserver::onLifecycleChanged(), which opens or shuts the download retry gate and
 * starts the resume sequence or, for background states, the background hook. On resume the log
 * flush and update hook come first, signed in or not; a signed-in user also gets a token warm-up,
 * then three overlapping refreshes whose results are handled in order. Feature work comes in
 * through hook structs that the composition root fills.
 */
#include "core/lifecycle/app_lifecycle_observer.h"

#include <QGuiApplication>
#include <QSet>
#include <QWidget>

#include "core/error/service_error_handler.h"
#include "core/error/unbound_hook.h"
#include "core/lifecycle/apk_download_retry_gate.h"
#include "core/logger/flushable_log_printer.h"
#include "core/logger/logger_controller.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

AppLifecycleState fromQt(Qt::ApplicationState s) {
  switch (s) {
    case Qt::ApplicationActive:
      return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
      return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
      return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycleState::paused;
  }
  // Reached just for a value outside the four cases; inactive shuts the retry gate but does no
  // background work.
  return AppLifecycleState::inactive;
}

// Qt's desktop platforms never report the application hidden: a main window
// hidden (to the tray) or minimised is the hidden state. Dialogs, menus and
// tool windows do not count; the return comes as the application's
// activation. A minimise may also bring a hide: one step for both.
class WindowHideWatcher : public QObject {
 public:
  explicit WindowHideWatcher(std::weak_ptr<AppLifecycleObserver> observer) : observer_(std::move(observer)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Installed on the application, the filter sees events of its many objects, so the cheap type
    // test comes first. It returns false throughout, letting each event go on to its receiver.
    if (type != QEvent::Hide && type != QEvent::Show && type != QEvent::WindowStateChange) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || window->windowType() != Qt::Window || window->parentWidget())
      return false;
    const bool minimised = window->windowState().testFlag(Qt::WindowMinimized);
    // Coming back just clears the mark, so that the next hide is reported again. Minimising, for
    // example, inserts the window and reports hidden; a Hide that follows finds it in away_ and
    // stops there.
    if (type == QEvent::Show || (type == QEvent::WindowStateChange && !minimised)) {
      away_.remove(window);
      return false;
    }
    if (away_.contains(window)) return false;
    away_.insert(window);
    if (auto o = observer_.lock()) o->onLifecycleChanged(AppLifecycleState::hidden);
    return false;
  }

 private:
  std::weak_ptr<AppLifecycleObserver> observer_;
  // Windows already reported away; a pointer only compared, never followed.
  QSet<const QObject*> away_;
};

}  // namespace

void AppResumeRefreshes::requireAllBound() const {
  requireBound(refreshNodes, "AppResumeRefreshes.refreshNodes");
  requireBound(refreshUser, "AppResumeRefreshes.refreshUser");
  requireBound(refreshNotifications, "AppResumeRefreshes.refreshNotifications");
  requireBound(syncActiveNodeFromCache, "AppResumeRefreshes.syncActiveNodeFromCache");
}

const Provider<AppResumeRefreshes> appResumeRefreshesProvider(
    "appResumeRefreshesProvider", unboundHook<AppResumeRefreshes>("appResumeRefreshesProvider"));

// Defaults to empty hooks, unlike the refreshes above, so each is tested before it is called.
const Provider<AppUpdateLifecycleHooks> appUpdateLifecycleHooksProvider("appUpdateLifecycleHooksProvider",
                                                                        [](Ref) {
                                                                          return AppUpdateLifecycleHooks{};
                                                                        });

const Provider<std::shared_ptr<AppLifecycleObserver>> appLifecycleObserverProvider(
    "appLifecycleObserverProvider", [](Ref ref) {
      auto observer = std::make_shared<AppLifecycleObserver>(ref);
      // The watcher and the signal handler hold weak pointers, so neither keeps the observer alive
      // once its owners let go.
      std::weak_ptr<AppLifecycleObserver> weak = observer;
      auto* context = new WindowHideWatcher(weak);
      if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(context);
        QObject::connect(app, &QGuiApplication::applicationStateChanged, context,
                         [weak](Qt::ApplicationState s) {
                           if (auto o = weak.lock()) o->onLifecycleChanged(fromQt(s));
                         });
      }
      // Nothing else owns the watcher. Deleting it removes the event filter and, as it is the
      // connection's context, disconnects the signal too.
      ref.onDispose([context] { delete context; });
      return observer;
    });

void AppLifecycleObserver::onLifecycleChanged(AppLifecycleState state) {
  logger_.info("App lifecycle changed: " + enumName(state));
  if (state == AppLifecycleState::resumed) {
    ApkDownloadRetryGate::instance().setForeground(true);
    startTask("app_lifecycle_observer: onAppResumed", onAppResumed());
  } else {
    ApkDownloadRetryGate::instance().setForeground(false);
  }
  // Hidden, paused and detached count as background; inactive does not, though it has already shut
  // the gate above.
  if (state != AppLifecycleState::resumed && state != AppLifecycleState::inactive) onAppBackgrounded();
}

void AppLifecycleObserver::flushRemoteLogs() {
  // A failed log flush must not stop the resume sequence, so errors end here.
  try {
    if (auto* controller = LoggerController::instance()) {
      if (auto flushable = std::dynamic_pointer_cast<FlushableLogPrinter>(controller->printer("remote")))
        flushable->flushIfNeeded();
    }
  } catch (...) {
  }
}

void AppLifecycleObserver::onAppBackgrounded() {
  if (!ref_.mounted()) return;
  try {
    const auto hooks = ref_.read(appUpdateLifecycleHooksProvider);
    if (hooks.onAppBackgrounded) hooks.onAppBackgrounded();
  } catch (...) {
    logger_.error("Update reminder background handling failed", std::current_exception());
  }
}

QCoro::Task<> AppLifecycleObserver::onAppResumed() {
  if (!ref_.mounted()) co_return;
  // The observer may go while the refreshes run: after the first wait only
  // copies and the container (which outlives it) are used.
  const Logger log = logger_;
  log.info("App resumed, checking for updates...");
  flushRemoteLogs();
  ProviderContainer* c = &ref_.container();
  try {
    const auto hooks = c->read(appUpdateLifecycleHooksProvider);
    if (hooks.onAppResumed) hooks.onAppResumed();
  } catch (...) {
    log.error("Update reminder resume failed", std::current_exception());
  }
  const auto auth = c->read(authNotifierProvider);
  // With no auth value yet, or a signed-out one, the sequence ends here.
  if (!auth.hasValue() || !auth.valueOrNull()->isAuthenticated) {
    log.info("App resumed without an authenticated user; skipping authenticated refresh.");
    co_return;
  }
  try {
    // Awaited before the refreshes start; when it fails they run all the same.
    auto controller = c->read(tokenRefreshControllerProvider);
    co_await controller->triggerCacheWarmup();
  } catch (...) {
    // The warm-up reports its own failures.
  }
  // A copy, which keeps the hooks alive in this coroutine across the waits. Reading it throws
  // UnboundHook when the composition root has not overridden the provider.
  const AppResumeRefreshes refreshes = c->read(appResumeRefreshesProvider);
  // QCoro tasks start when created, so the three calls can overlap and the awaits below just
  // collect them. safeCall() turns a throw into an error Result, so one failed refresh does not
  // stop the others.
  auto nodes = ServiceErrorHandler::safeCall<Unit>(refreshes.refreshNodes);
  auto user = ServiceErrorHandler::safeCall<QuotaCheck>(refreshes.refreshUser);
  auto notifications = ServiceErrorHandler::safeCall<Unit>(refreshes.refreshNotifications);
  const Result<Unit> n = co_await std::move(nodes);
  const Result<QuotaCheck> u = co_await std::move(user);
  const Result<Unit> m = co_await std::move(notifications);
  if (n.isError()) {
    log.warning("Failed to refresh nodes on app resume: " + n.failure().toString());
  } else {
    log.debug("Node refresh check completed successfully");
    co_await refreshes.syncActiveNodeFromCache();
  }
  if (u.isError()) {
    log.warning("Failed to refresh user info on app resume: " + u.failure().toString());
  } else {
    log.debug("User info refresh completed successfully");
    const QuotaCheck& checkQuota = u.value();
    // refreshUser may succeed with an empty check, so it is tested before the call.
    if (checkQuota && checkQuota()) log.info("User quota exceeded, navigated to quota page");
  }
  if (m.isError()) {
    log.warning("Failed to refresh notifications on app resume: " + m.failure().toString());
  } else {
    log.debug("Notifications refresh completed successfully");
  }
}

}  // namespace zorva
