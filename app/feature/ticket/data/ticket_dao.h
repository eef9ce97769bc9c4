#pragma once

#include <vector>

#include "core/database/app_database.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `tickets` and `ticket_messages` tables: the cache of the ticket list
// and the chats, plus the messages this device is still sending or failed to
// send. Database errors reach the caller unchanged.
class TicketDao {
 public:
  explicit TicketDao(db::AppDatabase& database) : db_(database) {}

  // Replaces the cache in one transaction, keeping sending and sendFailed rows.
  void saveTickets(const std::vector<TicketModel>& tickets);
  // Merges one fetched ticket: drops its sendSuccess rows, upserts the ticket
  // and its messages; nothing else of it is removed.
  void saveTicket(const TicketModel& ticket);
  // Newest ticket first, each with its messages oldest first. Emits after
  // writes to `tickets` only.
  Stream<std::vector<TicketModel>> watchTickets();
  // An error event while the ticket is not cached; keeps watching.
  Stream<TicketModel> watchTicketById(std::int64_t id);
  bool hasCachedData();
  void addMessageToTicket(std::int64_t ticketId, const TicketMessageModel& message);
  void deleteMessage(std::int64_t messageId);
  // Marks the message sendFailed and touches the ticket's updated_at.
  void updateMessageStatus(std::int64_t messageId, std::int64_t ticketId);
  // A row still `sending` from an earlier run can never finish: marks every
  // such row sendFailed, once per database file and process. Returns the
  // number of rows marked.
  int failInterruptedSends();

 private:
  std::vector<TicketMessageModel> messagesOf(std::int64_t ticketId);
  db::AppDatabase& db_;
};

}  // namespace zorva
