/*
 * Declares tickets and their messages, each as a full row and a partial change set, along with the
 * two descriptor accessors. Messages hold the number of their ticket, not a pointer, so the
 * structs own no links to each other and can be copied freely.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `tickets`.
struct Ticket {
  std::int64_t id{};
  std::int64_t userId{};
  IssueType issueType{};
  bool closed{};
  // Has three states: null, false and true. Testing the optional itself, as in `if
  // (createdFromApp)`, asks whether a value exists, so a stored false would pass.
  std::optional<bool> createdFromApp;
  QDateTime createdAt;
  QDateTime updatedAt;
  QDateTime localCreatedAt;
  QDateTime localUpdatedAt;

  bool operator==(const Ticket&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `tickets`: one optional value per column.
struct TicketsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> userId;
  Value<IssueType> issueType;
  Value<bool> closed;
  // Adds a fourth state to the three of the row: absent, meaning that the change doesn't mention
  // the column at all.
  Value<std::optional<bool>> createdFromApp;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;
  Value<QDateTime> localCreatedAt;
  Value<QDateTime> localUpdatedAt;

  bool operator==(const TicketsCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Ticket, TicketsCompanion>& ticketsTable();

// A row of `ticket_messages`.
struct TicketMessage {
  std::int64_t id{};
  std::int64_t ticketId{};
  std::string content;
  std::optional<std::string> images;
  std::optional<std::string> logAttachments;
  SenderType senderType{};
  // Null is a valid state of its own, so check for a value before comparing it with a particular
  // status.
  std::optional<TicketMessageLocalStatus> localStatus;
  QDateTime createdAt;
  QDateTime localCreatedAt;

  bool operator==(const TicketMessage&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `ticket_messages`: one optional value per column.
struct TicketMessagesCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> ticketId;
  Value<std::string> content;
  Value<std::optional<std::string>> images;
  Value<std::optional<std::string>> logAttachments;
  Value<SenderType> senderType;
  // An absent value leaves the stored status alone, while a present `std::nullopt` resets it to
  // null.
  Value<std::optional<TicketMessageLocalStatus>> localStatus;
  Value<QDateTime> createdAt;
  Value<QDateTime> localCreatedAt;

  bool operator==(const TicketMessagesCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<TicketMessage, TicketMessagesCompanion>& ticketMessagesTable();

}  // namespace zorva::db
