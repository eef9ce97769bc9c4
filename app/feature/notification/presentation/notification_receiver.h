#pragma once

#include <QObject>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/notification/presentation/notification_tap_hooks.h"
#include "platform/os/local_notification_platform.h"
#include "platform/state/provider_container.h"
#include "platform/stream/subscription.h"

namespace zorva {

// Turns every click on a local notification into the page its payload names
// (or the update reminder's handling). It has no look: the root view holds it
// for the life of the interface.
class NotificationReceiver : public QObject {
 public:
  // pushLocation, when given, stands in for the hooks' own: the root view
  // passes its router's push.
  NotificationReceiver(ProviderContainer& container, QObject* parent = nullptr,
                       std::function<bool(const QString&)> pushLocation = {});
  ~NotificationReceiver() override;

  // A destination route opens only when outside input may open it; any other
  // goes to the source's own page. Never throws.
  static QCoro::Task<> handleNotificationTap(NotificationResponse response, NotificationTapHooks hooks);

 private:
  Subscription subscription_;
};

}  // namespace zorva
