#include "feature/ticket/data/application/ticket_sse_handler.h"

#include "core/localization/locale_settings.h"
#include "core/logger/logger.h"
#include "core/network/sse_client.h"
#include "core/notification/local_notification_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

void TicketSseHandler::subscribe() {
  auto client = ref_.read(sseClientProvider);
  std::weak_ptr<TicketSseHandler> weak = weak_from_this();
  subscription_ = client->events().listen([weak](const SseEvent& event) {
    if (event.kind != SseEvent::Kind::ticket) return;
    auto self = weak.lock();
    if (!self) return;
    // Each event its own notification; nothing waits for it.
    startTask("ticket_sse_handler: handleTicketEvent", handleTicketEvent(self, event));
  });
}

QCoro::Task<> TicketSseHandler::handleTicketEvent(std::shared_ptr<TicketSseHandler> self, SseEvent event) {
  std::exception_ptr error;
  try {
    auto notifications = self->ref_.read(notificationServiceProvider);
    // The locale in effect now, so a language change applies to the next event.
    const Translations& t = LocaleSettings::instance().currentRoot();
    NotificationPayload payload;
    payload.source = NotificationSource::ticket;
    payload.ticketId = QString::number(event.ticketId);
    co_await notifications->showInstantNotification(t.text("pages.notificationSse.ticketUpdate"),
                                                    t.text("pages.notificationSse.ticketNewReply"), payload);
  } catch (...) {
    error = std::current_exception();
  }
  // Not caught here: the global hook records it and the next event is handled.
  if (error) Logger::logPlatformDispatcherError(error);
}

const Provider<std::shared_ptr<TicketSseHandler>> ticketSseHandlerProvider(
    "ticketSseHandlerProvider", [](Ref ref) {
      auto handler = std::make_shared<TicketSseHandler>(ref);
      handler->subscribe();
      return handler;
    });

}  // namespace zorva
