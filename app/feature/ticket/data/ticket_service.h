/*
 * Declares the ticket operations as the presentation side sees them, with outcomes wrapped in
 * Result, and the implementation that puts them on top of a TicketRepository. Tasks deliver one
 * Result, while the two watch methods deliver a stream of them. The provider at the end hands out
 * the abstract type, so callers do not depend on the implementation.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/error/result.h"
#include "feature/ticket/data/ticket_repository.h"

namespace zorva {

// The ticket repository's outcomes as Results; never throws.
class TicketService {
 public:
  // Virtual because instances are held and destroyed through pointers to this base.
  virtual ~TicketService() = default;
  // Each list as a success; the first error once, then the end.
  virtual Stream<Result<std::vector<TicketModel>>> watchTickets() = 0;
  virtual QCoro::Task<Result<bool>> hasCachedData() = 0;
  // Unit stands for success without a value; an error is carried by the Result instead.
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  virtual QCoro::Task<Result<Unit>> createTicket(CreateTicketRequest request) = 0;
  virtual Stream<Result<TicketModel>> watchTicketById(std::int64_t id) = 0;
  virtual QCoro::Task<Result<TicketModel>> getTicketById(std::int64_t id) = 0;
  virtual QCoro::Task<Result<Unit>> replyByUser(std::int64_t ticketId, UserReplyRequest request) = 0;
  virtual QCoro::Task<Result<Unit>> deleteMessage(std::int64_t messageId) = 0;
  // On success holds the ids that the repository returned for the files.
  virtual QCoro::Task<Result<std::vector<std::int64_t>>> createImage(std::vector<MultipartFilePart> files) = 0;
};

class TicketServiceImpl : public TicketService {
 public:
  explicit TicketServiceImpl(std::shared_ptr<TicketRepository> repository) : repository_(std::move(repository)) {}

  Stream<Result<std::vector<TicketModel>>> watchTickets() override;
  QCoro::Task<Result<bool>> hasCachedData() override;
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<Unit>> createTicket(CreateTicketRequest request) override;
  Stream<Result<TicketModel>> watchTicketById(std::int64_t id) override;
  QCoro::Task<Result<TicketModel>> getTicketById(std::int64_t id) override;
  QCoro::Task<Result<Unit>> replyByUser(std::int64_t ticketId, UserReplyRequest request) override;
  QCoro::Task<Result<Unit>> deleteMessage(std::int64_t messageId) override;
  QCoro::Task<Result<std::vector<std::int64_t>>> createImage(std::vector<MultipartFilePart> files) override;

 private:
  // Shared, since calls under way keep their own copies of the pointer.
  std::shared_ptr<TicketRepository> repository_;
};

// Disposed when unused; the repository (and its lock) outlives it.
extern const Provider<std::shared_ptr<TicketService>> ticketServiceProvider;

}  // namespace zorva
