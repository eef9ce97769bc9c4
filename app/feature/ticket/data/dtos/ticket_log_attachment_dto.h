/*
 * Carries a log file's upload in parts as plain values that convert to and from JSON. A create
 * request describes the file, and the upload record holds the attachmentId, part size and part
 * count. Part numbers go out in a URL request, the URL records pair each number with an uploadUrl,
 * and the completion request pairs part numbers with eTags. The status record repeats the upload
 * record's fields and adds the object's own status and retry hints. Types that are only sent have
 * toJson() alone; those that are received have fromJson() as well.
 */
#pragma once

// The records of a log attachment's multipart upload and of an attachment
// bound to a ticket message. Readers throw std::invalid_argument naming the
// key, so a missing or mistyped field fails the whole record.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

struct CreateTicketLogAttachmentRequest {
  QString fileName;
  QString contentType;
  std::int64_t sizeBytes = 0;
  QString sha256;
  bool operator==(const CreateTicketLogAttachmentRequest&) const = default;
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentUploadDto {
  std::int64_t attachmentId = 0;
  TicketLogAttachmentStatus status = TicketLogAttachmentStatus::uploading;
  // Unlike the numbers around it, this has no initialiser: in a default-built record it is an
  // invalid QDateTime until it is set.
  QDateTime expiresAt;
  std::int64_t partSizeBytes = 0;
  std::int64_t partCount = 0;
  bool uploadCompleted = false;
  bool operator==(const TicketLogAttachmentUploadDto&) const = default;
  static TicketLogAttachmentUploadDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentPartUrlsRequest {
  std::vector<std::int64_t> partNumbers;
  bool operator==(const TicketLogAttachmentPartUrlsRequest&) const = default;
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentPartUrlDto {
  std::int64_t partNumber = 0;
  QString uploadUrl;
  std::int64_t sizeBytes = 0;
  QDateTime expiresAt;
  // No map and an empty map are different values here, and the defaulted comparison keeps them
  // apart.
  std::optional<std::map<QString, QString>> headers;
  bool operator==(const TicketLogAttachmentPartUrlDto&) const = default;
  static TicketLogAttachmentPartUrlDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentPartUrlsDto {
  std::vector<TicketLogAttachmentPartUrlDto> parts;
  bool operator==(const TicketLogAttachmentPartUrlsDto&) const = default;
  static TicketLogAttachmentPartUrlsDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct CompletedTicketLogAttachmentPartDto {
  // The same numbering as in the URL records: it ties an eTag to its part.
  std::int64_t partNumber = 0;
  QString eTag;
  bool operator==(const CompletedTicketLogAttachmentPartDto&) const = default;
  json::OrderedJson toJson() const;
};

struct CompleteTicketLogAttachmentRequest {
  std::vector<CompletedTicketLogAttachmentPartDto> completedParts;
  bool operator==(const CompleteTicketLogAttachmentRequest&) const = default;
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentUploadStatusDto {
  std::int64_t attachmentId = 0;
  TicketLogAttachmentStatus status = TicketLogAttachmentStatus::uploading;
  TicketLogObjectStatus objectStatus = TicketLogObjectStatus::uploading;
  QDateTime expiresAt;
  std::int64_t partSizeBytes = 0;
  std::int64_t partCount = 0;
  bool uploadCompleted = false;
  bool completionRetryable = false;
  // Empty means that no delay was given, which is not the same as a delay of 0.
  std::optional<std::int64_t> retryAfterSeconds;
  bool operator==(const TicketLogAttachmentUploadStatusDto&) const = default;
  static TicketLogAttachmentUploadStatusDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct TicketLogAttachmentDto {
  std::int64_t id = 0;
  QString fileName;
  QString contentType;
  std::int64_t sizeBytes = 0;
  QString sha256;
  QString downloadUrl;
  QDateTime createdAt;
  bool operator==(const TicketLogAttachmentDto&) const = default;
  static TicketLogAttachmentDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
