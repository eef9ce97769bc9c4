/*
 * Describes `tickets` and `ticket_messages`, where a message belongs to a ticket through a foreign
 * key with cascading delete. Rows and change sets of both tables produce their text, and rows
 * their JSON, by way of the descriptors. Each descriptor is built on first use and then shared for
 * the rest of the program.
 */
#include "core/database/tables/ticket_table.h"

namespace zorva::db {

const TableDescriptor<Ticket, TicketsCompanion>& ticketsTable() {
  using R = Ticket;
  using C = TicketsCompanion;
  static const TableDescriptor<R, TicketsCompanion> table = [] {
    // Two pairs of timestamps live side by side. Only `local_created_at` and `local_updated_at`
    // have the current-time default; `created_at` and `updated_at` have none, so a write that
    // creates a ticket should supply them.
    TableDescriptor<R, TicketsCompanion> t(
        "tickets", "Ticket", "TicketsCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("user_id", "userId", &R::userId, &C::userId),
            column("issue_type", "issueType", &R::issueType, &C::issueType),
            column("closed", "closed", &R::closed, &C::closed),
            column("created_from_app", "createdFromApp", &R::createdFromApp, &C::createdFromApp),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt),
            column("local_created_at", "localCreatedAt", &R::localCreatedAt, &C::localCreatedAt,
                   defaultTo(kCurrentTimeDefault)),
            column("local_updated_at", "localUpdatedAt", &R::localUpdatedAt, &C::localUpdatedAt,
                   defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Ticket::toString() const { return ticketsTable().toString(*this); }
nlohmann::ordered_json Ticket::toJson() const { return ticketsTable().toJson(*this); }
std::string TicketsCompanion::toString() const { return ticketsTable().toString(*this); }

const TableDescriptor<TicketMessage, TicketMessagesCompanion>& ticketMessagesTable() {
  using R = TicketMessage;
  using C = TicketMessagesCompanion;
  static const TableDescriptor<R, TicketMessagesCompanion> table = [] {
    // `ticket_id` must name an existing ticket, and removing that ticket removes its messages, as
    // long as SQLite's foreign key enforcement is on. Under that rule a ticket has to be stored
    // before its messages. Of the two timestamps, only `local_created_at` has a default.
    TableDescriptor<R, TicketMessagesCompanion> t(
        "ticket_messages", "TicketMessage", "TicketMessagesCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("ticket_id", "ticketId", &R::ticketId, &C::ticketId,
                   constraintText("REFERENCES tickets(id) ON DELETE CASCADE NOT NULL")),
            column("content", "content", &R::content, &C::content),
            column("images", "images", &R::images, &C::images),
            column("log_attachments", "logAttachments", &R::logAttachments, &C::logAttachments),
            column("sender_type", "senderType", &R::senderType, &C::senderType),
            column("local_status", "localStatus", &R::localStatus, &C::localStatus),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("local_created_at", "localCreatedAt", &R::localCreatedAt, &C::localCreatedAt,
                   defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string TicketMessage::toString() const { return ticketMessagesTable().toString(*this); }
nlohmann::ordered_json TicketMessage::toJson() const { return ticketMessagesTable().toJson(*this); }
// Picks the descriptor's companion overload; unlike the rows, change sets have no JSON form.
std::string TicketMessagesCompanion::toString() const { return ticketMessagesTable().toString(*this); }

}  // namespace zorva::db
