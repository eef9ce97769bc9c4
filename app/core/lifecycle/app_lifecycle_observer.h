#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>

#include "core/logger/logger.h"
#include "model/enum_meta.h"
#include "platform/state/provider.h"

namespace zorva {

ZORVA_ENUM(AppLifecycleState, resumed, inactive, hidden, paused, detached)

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
