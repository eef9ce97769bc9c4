#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

// What a tap on a local notification can do beyond this feature.
struct NotificationTapHooks {
  // Pushes the location from the root navigator; false while there is none.
  std::function<bool(const QString& location)> pushLocation;
  // The update reminder controller's handleUpdateNotification.
  std::function<QCoro::Task<>(std::optional<QString> actionId, std::optional<std::int64_t> versionCode)>
      handleUpdateNotification;
};

// Until the router binds its own: no navigator. The composition root binds
// the update reminder's tap handler.
extern const Provider<NotificationTapHooks> notificationTapHooksProvider;

}  // namespace zorva
