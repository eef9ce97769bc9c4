#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <functional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "platform/enum/enum_meta.h"
#include "platform/state/provider.h"

namespace zorva {

ZORVA_ENUM(AppLifecycleState, resumed, inactive, hidden, paused, detached)

// After a successful user refresh: the quota check on the root navigator
// with the user that refresh read; true when the quota is exceeded.
using QuotaCheck = std::function<bool()>;

// The refreshes of a signed-in resume. Each belongs to a feature's service,
// so the composition root binds them; the refreshes throw on failure.
struct AppResumeRefreshes {
  std::function<QCoro::Task<Unit>()> refreshNodes;
  // Hands back the check bound to the user it read, so that two resumes that
  // overlap each check their own user.
  std::function<QCoro::Task<QuotaCheck>()> refreshUser;
  std::function<QCoro::Task<Unit>()> refreshNotifications;
  // Re-reads the active node once the node list is fresh.
  std::function<QCoro::Task<>()> syncActiveNodeFromCache;

  // Throws UnboundHook naming the first empty hook.
  void requireAllBound() const;
};

// Unbound until the composition root overrides it: reading it throws.
extern const Provider<AppResumeRefreshes> appResumeRefreshesProvider;

// The update reminder's lifecycle calls (it lives in a feature, so the
// composition root binds them). Both are fire-and-forget and never throw;
// empty ones are skipped (a container without the update reminder).
struct AppUpdateLifecycleHooks {
  // Starts the reminder's foreground return without waiting for it.
  std::function<void()> onAppResumed;
  // The reminder's, then the package download controller's.
  std::function<void()> onAppBackgrounded;
};

extern const Provider<AppUpdateLifecycleHooks> appUpdateLifecycleHooksProvider;

// Catches up when the window returns to the foreground; pauses downloads when it leaves.
class AppLifecycleObserver {
 public:
  explicit AppLifecycleObserver(Ref ref) : ref_(std::move(ref)), logger_("AppLifecycleObserver") {}
  void onLifecycleChanged(AppLifecycleState state);
  // The resume sequence; returned so tests can wait for it.
  QCoro::Task<> onAppResumed();

 private:
  void onAppBackgrounded();
  void flushRemoteLogs();
  Ref ref_;
  Logger logger_;
};

extern const Provider<std::shared_ptr<AppLifecycleObserver>> appLifecycleObserverProvider;

}  // namespace zorva
