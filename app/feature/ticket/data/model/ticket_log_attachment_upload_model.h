/*
 * Holds the plain values that the multipart upload of a log attachment passes around: the session,
 * its progress and one part's signed address. Each type is filled from its DTO by fromDto and
 * compares field by field. The attachment id names the session in later calls, and a part URL
 * model is handed on to the upload of that part.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"

namespace zorva {

// The backend's answer to opening or completing an upload session.
struct TicketLogAttachmentUploadModel {
  std::int64_t attachmentId = 0;
  TicketLogAttachmentStatus status = TicketLogAttachmentStatus::uploading;
  std::int64_t partCount = 0;
  bool uploadCompleted = false;
  bool operator==(const TicketLogAttachmentUploadModel&) const = default;
  static TicketLogAttachmentUploadModel fromDto(const TicketLogAttachmentUploadDto& d) {
    // Initialised by position: reordering the fields means reordering this list too.
    return {d.attachmentId, d.status, d.partCount, d.uploadCompleted};
  }
};

// Where an upload session stands.
struct TicketLogAttachmentUploadStatusModel {
  std::int64_t attachmentId = 0;
  TicketLogAttachmentStatus status = TicketLogAttachmentStatus::uploading;
  TicketLogObjectStatus objectStatus = TicketLogObjectStatus::uploading;
  QDateTime expiresAt;
  std::int64_t partSizeBytes = 0;
  std::int64_t partCount = 0;
  bool uploadCompleted = false;
  bool completionRetryable = false;
  // Stays empty when the DTO carries no waiting time, which differs from a wait of 0 seconds.
  std::optional<std::int64_t> retryAfterSeconds;
  bool operator==(const TicketLogAttachmentUploadStatusModel&) const = default;
  static TicketLogAttachmentUploadStatusModel fromDto(const TicketLogAttachmentUploadStatusDto& d) {
    // Neighbouring fields share a type, such as the two sizes and the two flags, so a swapped pair
    // would still compile.
    return {d.attachmentId,    d.status,   d.objectStatus,        d.expiresAt,        d.partSizeBytes,
            d.partCount,       d.uploadCompleted, d.completionRetryable, d.retryAfterSeconds};
  }
};

// One pre-signed part URL with the headers signed with it.
struct TicketLogAttachmentPartUrlModel {
  std::int64_t partNumber = 0;
  QString uploadUrl;
  // uploadPart reads this many bytes from the archive, and a signed Content-Length must equal it.
  std::int64_t sizeBytes = 0;
  std::map<QString, QString> headers;
  bool operator==(const TicketLogAttachmentPartUrlModel&) const = default;
  static TicketLogAttachmentPartUrlModel fromDto(const TicketLogAttachmentPartUrlDto& d) {
    // Missing headers become an empty map, which uploadPart then refuses because it holds no
    // Content-Length.
    return {d.partNumber, d.uploadUrl, d.sizeBytes, d.headers.value_or(std::map<QString, QString>{})};
  }
};

}  // namespace zorva
