/*
 * Listens to the server event stream and starts a detached task for each notification event, which
 * shows a local alert. The tasks use only the container and a static logger, so they do not depend
 * on the handler that started them.
 */
#include "feature/notification/application/notification_sse_handler.h"

#include "core/localization/locale_settings.h"
#include "core/network/sse_client.h"
#include "core/notification/local_notification_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

// The container is kept as a plain pointer, so it must outlive the subscription and every alert
// still running.
NotificationSseHandler::NotificationSseHandler(ProviderContainer& container) {
  ProviderContainer* c = &container;
  // The alert may still run when the handler is gone.
  static const Logger log(QStringLiteral("NotificationSseHandler"));
  subscription_ = container.read(sseClientProvider)->events().listen([c](const SseEvent& event) {
    if (event.kind != SseEvent::Kind::notification) return;
    startTask("notification_sse_handler: handleNotificationEvent", handleNotificationEvent(c, &log));
  });
}

// Stops further events only; an alert already started runs to its end.
NotificationSseHandler::~NotificationSseHandler() { subscription_.cancel(); }

QCoro::Task<> NotificationSseHandler::handleNotificationEvent(ProviderContainer* container,
                                                              const Logger* log) {
  // Nobody awaits this task, so nothing may escape it.
  std::exception_ptr failed;
  try {
    auto service = container->read(notificationServiceProvider);
    // Looked up per event, so a language change applies from the next alert on. The texts are
    // fixed ones; nothing from the event is shown.
    const auto& texts = LocaleSettings::instance().currentRoot().pages().notificationSse();
    NotificationPayload payload;
    payload.source = NotificationSource::notification;
    co_await service->showInstantNotification(texts.newNotification(), texts.newNotificationBody(), payload);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) log->error("notification alert failed", failed);
}

const Provider<std::shared_ptr<NotificationSseHandler>> notificationSseHandlerProvider(
    "notificationSseHandlerProvider",
    [](Ref ref) { return std::make_shared<NotificationSseHandler>(ref.container()); });

}  // namespace zorva
