#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/data/multipart_body.h"
#include "feature/ticket/data/dtos/ticket_requests.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// The ticket cache and the support endpoints together. Every operation but
// the watch streams throws FailureException.
class TicketRepository {
 public:
  virtual ~TicketRepository() = default;
  virtual Stream<std::vector<TicketModel>> watchTickets() = 0;
  virtual QCoro::Task<bool> hasCachedData() = 0;
  // The backend's first page replaces the cache; one refresh at a time.
  virtual QCoro::Task<> refresh() = 0;
  virtual QCoro::Task<> createTicket(CreateTicketRequest request) = 0;
  virtual Stream<TicketModel> watchTicketById(std::int64_t id) = 0;
  virtual QCoro::Task<TicketModel> getTicketById(std::int64_t id) = 0;
  // Shows a local message at once (unless it binds an attachment), uploads
  // the local images, sends the reply and merges the ticket afterwards.
  virtual QCoro::Task<> replyByUser(std::int64_t ticketId, UserReplyRequest request) = 0;
  virtual QCoro::Task<> deleteMessage(std::int64_t messageId) = 0;
  // The ids of the uploaded images, in the answer's order.
  virtual QCoro::Task<std::vector<std::int64_t>> createImage(std::vector<MultipartFilePart> files) = 0;
};

// Rebuilt (with a new lock) when the shared HTTP client is.
extern const Provider<std::shared_ptr<TicketRepository>> ticketRepositoryProvider;

}  // namespace zorva
