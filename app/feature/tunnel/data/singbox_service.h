#pragma once

#include <QStringList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/tunnel/data/core_status.h"
#include "feature/tunnel/data/service_alert_failure.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// The application's one interface to the tunnel. No operation throws: each
// gives a Result, and none has a time-out of its own (callers add theirs).
class SingboxService {
 public:
  virtual ~SingboxService() = default;

  // Stores the provider reference; a second call is an error.
  virtual void init(Ref ref) = 0;
  virtual QCoro::Task<Result<Unit>> start() = 0;
  virtual QCoro::Task<Result<Unit>> stop() = 0;
  virtual QCoro::Task<Result<Unit>> switchNode() = 0;
  virtual QCoro::Task<Result<Unit>> toggleGlobalMode() = 0;
  virtual QCoro::Task<Result<Unit>> reloadRouteAndDns() = 0;
  // Reloads with the active server fetched past the node cache.
  virtual QCoro::Task<Result<Unit>> reloadConfig() = 0;

  // Each listener gets the current value first, after the first connection
  // attempt has ended; listening starts that attempt.
  virtual Stream<CoreStatus> watchStatus() = 0;
  virtual Stream<QStringList> watchLogs() = 0;
  // Broadcast without replay; does not trigger a connection.
  virtual Stream<ServiceAlert> watchAlerts() = 0;
};

// Kept alive; creating it makes no bridge call.
extern const Provider<std::shared_ptr<SingboxService>> singboxServiceProvider;

}  // namespace zorva
