/*
 * Keeps fetched tickets and their messages in two tables and serves them as live streams. Fetched
 * data comes in through saveTickets (the whole list) or saveTicket (one ticket); both spare the
 * rows of replies still being sent or failed. The streams wake on writes to the tickets table, so
 * a change to a message shows only once a ticket row is written too, which is why several methods
 * set updated_at after touching a message.
 */
#include "feature/ticket/data/ticket_dao.h"

#include <mutex>
#include <set>
#include <unordered_map>
#include <stdexcept>

namespace zorva {
namespace {

// The numbers under which local_status is stored, for use in raw SQL. They must match what the
// companions write for TicketMessageLocalStatus, or the filters below would pick the wrong rows.
constexpr std::int64_t kSendingIndex = 0;
constexpr std::int64_t kSendFailedIndex = 1;
constexpr std::int64_t kSendSuccessIndex = 2;

db::Where byId(std::int64_t id) { return db::Where{"\"id\" = ?", {id}}; }

// Carries a row over a delete and insert with its id unchanged, so that a reply in flight can
// still find its message by id afterwards. A column left out here would lose its value at each
// saveTickets.
db::TicketMessagesCompanion copyOfRow(const db::TicketMessage& r) {
  db::TicketMessagesCompanion c;
  c.id = r.id;
  c.ticketId = r.ticketId;
  c.content = r.content;
  c.images = r.images;
  c.logAttachments = r.logAttachments;
  c.senderType = r.senderType;
  c.localStatus = r.localStatus;
  c.createdAt = r.createdAt;
  return c;
}

}  // namespace

std::vector<TicketMessageModel> TicketDao::messagesOf(std::int64_t ticketId) {
  auto rows = db_.select(db::ticketMessagesTable(),
                         db::SelectOptions::filtered(db::Where{"\"ticket_id\" = ?", {ticketId}})
                             .orderedBy("\"created_at\" ASC"));
  std::vector<TicketMessageModel> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(TicketMessageModel::fromTicketMessage(r));
  return out;
}

void TicketDao::saveTickets(const std::vector<TicketModel>& tickets) {
  db_.transaction([&] {
    // The unsent rows are read before the tables are emptied, since the server's list does not
    // hold them. The shared transaction keeps a failure halfway from leaving an empty or partial
    // cache.
    const auto pending = db_.select(
        db::ticketMessagesTable(),
        db::SelectOptions::filtered(db::Where{"\"local_status\" IN (?, ?)", {kSendingIndex, kSendFailedIndex}}));
    db_.deleteWhere(db::ticketMessagesTable());
    db_.deleteWhere(db::ticketsTable());
    for (const auto& t : tickets) {
      db_.insert(db::ticketsTable(), t.toCompanion());
      for (const auto& m : t.messages) db_.insert(db::ticketMessagesTable(), m.withTicketId(t.id).toCompanion());
    }
    // A kept row goes back whether or not its ticket is in the new list; watchTickets leaves out
    // messages without a listed ticket.
    for (const auto& row : pending) db_.insert(db::ticketMessagesTable(), copyOfRow(row));
  });
}

void TicketDao::saveTicket(const TicketModel& ticket) {
  db_.transaction([&] {
    // Dropping the confirmed rows first removes messages the server no longer returns. With rows
    // of status 0, 1 and 2 only the last goes, so unsent replies survive.
    db_.deleteWhere(db::ticketMessagesTable(),
                    db::Where{"\"ticket_id\" = ? AND \"local_status\" = ?", {ticket.id, kSendSuccessIndex}});
    // Upsert of the server columns only: the local time columns of an existing row stay.
    db_.insertOnConflictUpdate(db::ticketsTable(), ticket.toCompanion());
    for (const auto& m : ticket.messages) {
      db_.insertOnConflictUpdate(db::ticketMessagesTable(), m.withTicketId(ticket.id).toCompanion());
    }
  });
}

Stream<std::vector<TicketModel>> TicketDao::watchTickets() {
  // The stream's callback works on its own copy, so this object may go first. The copy still
  // refers to the same database, which must outlive the stream.
  TicketDao dao = *this;
  return db_.watch<std::vector<TicketModel>>({"tickets"}, [dao]() mutable {
    auto rows = dao.db_.select(db::ticketsTable(), db::SelectOptions().orderedBy("\"created_at\" DESC"));
    // The messages of every listed ticket in one query, oldest first per
    // ticket: one statement instead of one per ticket keeps an emission of
    // 50 tickets within a frame.
    auto messages = dao.db_.select(
        db::ticketMessagesTable(),
        db::SelectOptions::filtered(db::Where{"\"ticket_id\" IN (SELECT \"id\" FROM \"tickets\")", {}})
            .orderedBy("\"ticket_id\" ASC, \"created_at\" ASC"));
    std::unordered_map<std::int64_t, std::vector<TicketMessageModel>> byTicket;
    for (const auto& m : messages) byTicket[m.ticketId].push_back(TicketMessageModel::fromTicketMessage(m));
    std::vector<TicketModel> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
      auto it = byTicket.find(r.id);
      out.push_back(TicketModel::fromTicket(r, it == byTicket.end() ? std::vector<TicketMessageModel>{}
                                                                    : std::move(it->second)));
    }
    return out;
  });
}

Stream<TicketModel> TicketDao::watchTicketById(std::int64_t id) {
  TicketDao dao = *this;
  return db_.watch<TicketModel>({"tickets"}, [dao, id]() mutable {
    auto row = dao.db_.selectSingle(db::ticketsTable(), db::SelectOptions::filtered(byId(id)));
    return TicketModel::fromTicket(row, dao.messagesOf(row.id));
  });
}

bool TicketDao::hasCachedData() {
  SQLite::Statement count(db_.connection(), "SELECT COUNT(\"id\") FROM \"tickets\"");
  if (!count.executeStep() || count.getColumn(0).isNull()) return false;
  return count.getColumn(0).getInt64() > 0;
}

void TicketDao::addMessageToTicket(std::int64_t ticketId, const TicketMessageModel& message) {
  // Both writes commit together, and the ticket's new updated_at is what makes the streams emit
  // with the message in place.
  db_.transaction([&] {
    db_.insert(db::ticketMessagesTable(), message.withTicketId(ticketId).toCompanion());
    db::TicketsCompanion touch;
    touch.updatedAt = db_.now();
    db_.update(db::ticketsTable(), touch, byId(ticketId));
  });
}

void TicketDao::deleteMessage(std::int64_t messageId) { db_.deleteWhere(db::ticketMessagesTable(), byId(messageId)); }

void TicketDao::updateMessageStatus(std::int64_t messageId, std::int64_t ticketId) {
  db::TicketMessagesCompanion failed;
  failed.localStatus = std::optional<TicketMessageLocalStatus>(TicketMessageLocalStatus::sendFailed);
  // The message is written before the ticket, so the emission set off by the ticket's write
  // already reads the new status.
  db_.update(db::ticketMessagesTable(), failed, byId(messageId));
  db::TicketsCompanion touch;
  touch.updatedAt = db_.now();
  db_.update(db::ticketsTable(), touch, byId(ticketId));
}

int TicketDao::failInterruptedSends() {
  static std::mutex guard;
  static std::set<std::string> done;
  {
    std::lock_guard lock(guard);
    // Only the first call for a database path goes on; a later one, such as from a rebuilt
    // repository, returns 0. Without this a second repository would mark replies that the first is
    // still sending as failed.
    if (!done.insert(db_.path()).second) return 0;
  }
  db::TicketMessagesCompanion failed;
  failed.localStatus = std::optional<TicketMessageLocalStatus>(TicketMessageLocalStatus::sendFailed);
  return db_.transaction([&] {
    const int n = db_.update(db::ticketMessagesTable(), failed, db::Where{"\"local_status\" = ?", {kSendingIndex}});
    if (n > 0) {
      // The chats show the change with the next emission.
      db::TicketsCompanion touch;
      touch.updatedAt = db_.now();
      db_.update(db::ticketsTable(), touch,
                 db::Where{"\"id\" IN (SELECT \"ticket_id\" FROM \"ticket_messages\" WHERE \"local_status\" = ?)",
                           {kSendFailedIndex}});
    }
    return n;
  });
}

}  // namespace zorva
