#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "platform/state/provider.h"

namespace zorva {

// What the session teardown asks of other subsystems (node cache, database,
// preferences, app icon, tunnel, toasts). Minimal stand-ins until those
// subsystems install their own; each default does nothing.
struct SessionTeardownHooks {
  std::function<QCoro::Task<Result<Unit>>()> clearNodeSessionCache;
  std::function<QCoro::Task<>()> clearAllUserData;      // database wipe; throws on failure
  std::function<QCoro::Task<>()> clearUserPreferences;  // throws on failure
  std::function<QCoro::Task<>()> syncAppIconForNoUser;
  std::function<void()> invalidateNodes;
  std::function<QCoro::Task<Result<Unit>>()> stopTunnel;
  std::function<QCoro::Task<Result<Unit>>()> refreshNodes;
  // kind: "success", "error" or "warning".
  std::function<void(const QString& kind, const QString& text)> showToast;
};

extern const Provider<SessionTeardownHooks> sessionTeardownHooksProvider;

}  // namespace zorva
