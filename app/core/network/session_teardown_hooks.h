#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "platform/state/provider.h"

namespace zorva {

// What the session teardown asks of other subsystems (node cache, database,
// preferences, app icon, tunnel). The composition root binds every
// one; there are no defaults, since an empty wipe would leave one account's
// data to the next.
struct SessionTeardownHooks {
  std::function<QCoro::Task<Result<Unit>>()> clearNodeSessionCache;
  std::function<QCoro::Task<>()> clearAllUserData;      // database wipe; throws on failure
  std::function<QCoro::Task<>()> clearUserPreferences;  // throws on failure
  std::function<QCoro::Task<>()> syncAppIconForNoUser;
  std::function<void()> invalidateNodes;
  std::function<QCoro::Task<Result<Unit>>()> stopTunnel;
  std::function<QCoro::Task<Result<Unit>>()> refreshNodes;

  // Throws UnboundHook naming the first empty hook.
  void requireAllBound() const;
};

// Unbound until the composition root overrides it: reading it throws.
extern const Provider<SessionTeardownHooks> sessionTeardownHooksProvider;

}  // namespace zorva
