#pragma once

#include <memory>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/network/session_stamp.h"
#include "feature/ticket/data/ticket_api.h"
#include "feature/ticket/data/ticket_dao.h"
#include "feature/ticket/data/ticket_repository.h"
#include "platform/async/async_mutex.h"

namespace zorva {

class TicketRepositoryImpl : public TicketRepository,
                             public InfraLogger<TicketRepositoryImpl>,
                             public std::enable_shared_from_this<TicketRepositoryImpl> {
 public:
  TicketRepositoryImpl(std::shared_ptr<TicketApi> api, std::shared_ptr<db::AppDatabase> database,
                       SessionStamp session = {});

  Stream<std::vector<TicketModel>> watchTickets() override { return dao_.watchTickets(); }
  QCoro::Task<bool> hasCachedData() override;
  QCoro::Task<> refresh() override;
  QCoro::Task<> createTicket(CreateTicketRequest request) override;
  Stream<TicketModel> watchTicketById(std::int64_t id) override { return dao_.watchTicketById(id); }
  QCoro::Task<TicketModel> getTicketById(std::int64_t id) override;
  QCoro::Task<> replyByUser(std::int64_t ticketId, UserReplyRequest request) override;
  QCoro::Task<> deleteMessage(std::int64_t messageId) override;
  QCoro::Task<std::vector<std::int64_t>> createImage(std::vector<MultipartFilePart> files) override;

  // The id of a message that exists only on this device: the negated Unix
  // time in milliseconds, made strictly smaller than every id handed out
  // before in this process, so two replies in one millisecond never collide.
  static std::int64_t nextLocalMessageId(std::int64_t nowMs);

 private:
  QCoro::Task<> fetchAndStore();
  void markFailed(std::int64_t localId, std::int64_t ticketId);

  std::shared_ptr<TicketApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  TicketDao dao_;
  SessionStamp session_;
  AsyncMutex lock_;
};

}  // namespace zorva
