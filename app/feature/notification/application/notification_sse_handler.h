#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/state/provider.h"
#include "platform/stream/subscription.h"

namespace zorva {

// Turns each "NOTIFICATION" server event into a local alert in the language
// of that moment; it refreshes nothing. Listens for the container's life.
class NotificationSseHandler {
 public:
  explicit NotificationSseHandler(ProviderContainer& container);
  ~NotificationSseHandler();

 private:
  static QCoro::Task<> handleNotificationEvent(ProviderContainer* container, const Logger* log);

  Subscription subscription_;
};

// Read once by start-up; kept for the life of the container.
extern const Provider<std::shared_ptr<NotificationSseHandler>> notificationSseHandlerProvider;

}  // namespace zorva
