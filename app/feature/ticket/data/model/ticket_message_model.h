#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/database/tables/ticket_table.h"
#include "feature/ticket/data/dtos/ticket_dto.h"
#include "feature/ticket/data/model/ticket_log_attachment_model.h"

namespace zorva {

// One message of a ticket. A message written on this device has a negative
// id and a local status until the backend has accepted it.
struct TicketMessageModel {
  std::int64_t id = 0;
  std::int64_t ticketId = 0;
  QString content;
  std::optional<QStringList> images;
  std::optional<std::vector<TicketLogAttachmentModel>> logAttachments;
  SenderType senderType = SenderType::user;
  std::optional<TicketMessageLocalStatus> localStatus;
  QDateTime createdAt;

  bool operator==(const TicketMessageModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
  TicketMessageModel withTicketId(std::int64_t id) const {
    auto copy = *this;
    copy.ticketId = id;
    return copy;
  }

  // Ticket id 0 and no local status: the store sets the ticket id.
  static TicketMessageModel fromDto(const TicketMessageDto& dto);
  // Throws std::invalid_argument for a stored attachment text that is not a
  // JSON list of objects.
  static TicketMessageModel fromTicketMessage(const db::TicketMessage& row);
  db::TicketMessagesCompanion toCompanion() const;

  // The images column: the entries joined with ",", or, when an entry itself
  // holds a comma (a Windows path may), a JSON array of texts, so the entry
  // reads back whole.
  static std::optional<std::string> imagesToColumn(const std::optional<QStringList>& images);
  static std::optional<QStringList> imagesFromColumn(const std::optional<std::string>& text);
};

}  // namespace zorva
