#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/network/sse_event.h"
#include "platform/state/provider.h"
#include "platform/stream/subscription.h"

namespace zorva {

// Raises a desktop notification for every pushed "TICKET" event; refreshes
// nothing. Subscribed for the life of the process once created.
class TicketSseHandler : public std::enable_shared_from_this<TicketSseHandler> {
 public:
  explicit TicketSseHandler(Ref ref) : ref_(std::move(ref)) {}
  void subscribe();

 private:
  static QCoro::Task<> handleTicketEvent(std::shared_ptr<TicketSseHandler> self, SseEvent event);

  Ref ref_;
  Subscription subscription_;
};

// Read once by the "ticket sse handler" start-up step.
extern const Provider<std::shared_ptr<TicketSseHandler>> ticketSseHandlerProvider;

}  // namespace zorva
