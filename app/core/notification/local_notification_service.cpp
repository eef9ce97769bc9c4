/*
 * Defines the notification provider with a factory that throws, so readers get an exception and
 * never a null service.
 */
#include "core/notification/local_notification_service.h"

#include "core/error/feature_not_available.h"

namespace zorva {

const Provider<std::shared_ptr<LocalNotificationService>> notificationServiceProvider(
    "notificationServiceProvider", [](Ref) -> std::shared_ptr<LocalNotificationService> {
      throw FeatureNotAvailable("local notifications");
    });

}  // namespace zorva
