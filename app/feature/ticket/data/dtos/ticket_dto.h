#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"
#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"

namespace zorva {

// A ticket date as the backend sends it: {"$date": {"$numberLong": "<ms>"}},
// {"$date": <ms>}, {"$date": "<ISO>"} or ISO-8601 text. A bare number is
// refused: it says nothing about its unit. Throws std::invalid_argument.
QDateTime readTicketDate(const json::Json& object, const char* key);

struct TicketMessageDto {
  QString content;
  QDateTime createdAt;
  std::int64_t id = 0;
  std::optional<QStringList> images;
  std::optional<std::vector<TicketLogAttachmentDto>> logAttachments;
  SenderType senderType = SenderType::user;

  bool operator==(const TicketMessageDto&) const = default;
  static TicketMessageDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct TicketDto {
  bool closed = false;
  QDateTime createdAt;
  std::optional<bool> createdFromApp;
  std::int64_t id = 0;
  IssueType issueType = IssueType::others;
  std::vector<TicketMessageDto> messages;
  QDateTime updatedAt;
  std::int64_t userId = 0;

  bool operator==(const TicketDto&) const = default;
  static TicketDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
