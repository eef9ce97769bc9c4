#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"

namespace zorva {

// A diagnostic archive bound to a ticket message.
struct TicketLogAttachmentModel {
  std::int64_t id = 0;
  QString fileName;
  QString contentType;
  std::int64_t sizeBytes = 0;
  QString sha256;
  QString downloadUrl;
  QDateTime createdAt;

  bool operator==(const TicketLogAttachmentModel&) const = default;
  QString toString() const;
  static TicketLogAttachmentModel fromDto(const TicketLogAttachmentDto& dto);
  // The local store's form: the same seven keys.
  json::OrderedJson toJson() const;
  static TicketLogAttachmentModel fromJson(const json::Json& j);

  // The log_attachments column: no list gives no text, else a JSON array.
  static std::optional<QString> listToDatabaseJson(const std::optional<std::vector<TicketLogAttachmentModel>>& list);
  // Throws std::invalid_argument for a text that is not a JSON list of objects.
  static std::optional<std::vector<TicketLogAttachmentModel>> listFromDatabaseJson(
      const std::optional<QString>& text);
};

}  // namespace zorva
