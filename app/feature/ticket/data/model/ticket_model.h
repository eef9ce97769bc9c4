#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/model/enums.h"
#include "feature/ticket/data/model/ticket_message_model.h"

namespace zorva {

class Translations;

// A ticket with its messages, oldest first when read from the store.
struct TicketModel {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  IssueType issueType = IssueType::others;
  bool closed = false;
  std::optional<bool> createdFromApp;
  QDateTime createdAt;
  QDateTime updatedAt;
  std::vector<TicketMessageModel> messages;

  bool operator==(const TicketModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static TicketModel fromDto(const TicketDto& dto);
  static TicketModel fromTicket(const db::Ticket& row, std::vector<TicketMessageModel> messages);
  // Every server column; the two local time columns stay absent.
  db::TicketsCompanion toCompanion() const;

  // Closed, no messages, the user's turn or support's turn.
  TicketConversationStatus status() const;
  QString getStatusText(const Translations& t) const;
  QString getIssueTypeText(const Translations& t) const;
};

// The labels of issue types in the current locale.
struct IssueTypeTexts {
  static QString getLocalizedText(IssueType type, const Translations& t);
  // The nine categories the create-ticket form offers, label to value, in order.
  static std::vector<std::pair<QString, IssueType>> buildTypeMap(const Translations& t);
  // The type whose current label is exactly text; others when none is.
  static IssueType fromLocalizedText(const QString& text, const Translations& t);
};

}  // namespace zorva
