/*
 * Maps the messages of a multi-part log upload to and from JSON: creating the attachment, asking
 * for part URLs, completing with the parts' eTags, and reading the upload's status. Request types
 * only write themselves; the types read from answers can do both. Nested lists are handled by the
 * element type's own fromJson or toJson, and a field that fails its check ends the whole read.
 * Values are checked one by one, so whether part counts and sizes agree with each other is left to
 * the callers.
 */
#include "feature/ticket/data/dtos/ticket_log_attachment_dto.h"

namespace zorva {
namespace {

// Starts from an explicit array because a default-made JSON value is null: no values must give [],
// not null.
json::OrderedJson intList(const std::vector<std::int64_t>& values) {
  json::OrderedJson out = json::OrderedJson::array();
  for (auto v : values) out.push_back(v);
  return out;
}

// The result refers into `j` and is not a copy, so `j` has to outlive its use.
const json::Json& requireList(const json::Json& j, const char* key) {
  const auto& v = json::required(j, key);
  if (!v.is_array()) json::fail(key, "not a JSON list");
  return v;
}

}  // namespace

json::OrderedJson CreateTicketLogAttachmentRequest::toJson() const {
  json::OrderedJson j;
  j["fileName"] = json::str(fileName);
  j["contentType"] = json::str(contentType);
  j["sizeBytes"] = sizeBytes;
  j["sha256"] = json::str(sha256);
  return j;
}

TicketLogAttachmentUploadDto TicketLogAttachmentUploadDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket log attachment upload");
  // Values are matched to the fields by position, so this order must follow the struct's
  // declaration. partSizeBytes and partCount are read the same way; swapping them would still
  // compile and mix up the two numbers. Braces also evaluate left to right, so with several bad
  // fields the first in this order is reported.
  return {json::requireTruncatedInt(j, "attachmentId"),
          json::requireEnum<TicketLogAttachmentStatus>(j, "status"),
          json::requireDateTime(j, "expiresAt"),
          json::requireTruncatedInt(j, "partSizeBytes"),
          json::requireTruncatedInt(j, "partCount"),
          json::requireBool(j, "uploadCompleted")};
}

json::OrderedJson TicketLogAttachmentUploadDto::toJson() const {
  json::OrderedJson j;
  j["attachmentId"] = attachmentId;
  j["status"] = json::str(wireName(status));
  j["expiresAt"] = json::str(json::isoString(expiresAt));
  j["partSizeBytes"] = partSizeBytes;
  j["partCount"] = partCount;
  j["uploadCompleted"] = uploadCompleted;
  return j;
}

json::OrderedJson TicketLogAttachmentPartUrlsRequest::toJson() const {
  json::OrderedJson j;
  j["partNumbers"] = intList(partNumbers);
  return j;
}

TicketLogAttachmentPartUrlDto TicketLogAttachmentPartUrlDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket log attachment part URL");
  TicketLogAttachmentPartUrlDto d;
  d.partNumber = json::requireTruncatedInt(j, "partNumber");
  d.uploadUrl = json::requireLink(j, "uploadUrl");
  d.sizeBytes = json::requireTruncatedInt(j, "sizeBytes");
  d.expiresAt = json::requireDateTime(j, "expiresAt");
  // Headers may be missing, which differs from an empty object: the first leaves the optional
  // unset, the second stores an empty map.
  if (const auto* h = json::optional(j, "headers")) {
    if (!h->is_object()) json::fail("headers", "not a JSON object");
    std::map<QString, QString> headers;
    for (const auto& [k, v] : h->items()) {
      // Numbers and booleans are refused rather than turned into text, and the message names the
      // header concerned.
      if (!v.is_string()) json::fail("headers", "the value of " + k + " is not a text");
      headers[QString::fromStdString(k)] = QString::fromStdString(v.get<std::string>());
    }
    // Stored only once each entry has passed.
    d.headers = std::move(headers);
  }
  return d;
}

json::OrderedJson TicketLogAttachmentPartUrlDto::toJson() const {
  json::OrderedJson j;
  j["partNumber"] = partNumber;
  j["uploadUrl"] = json::str(uploadUrl);
  j["sizeBytes"] = sizeBytes;
  j["expiresAt"] = json::str(json::isoString(expiresAt));
  if (headers) {
    // Begins as an object so that an empty map is written as {} and not as null. The map iterates
    // by key, so headers come out sorted by name, whatever order they arrived in.
    json::OrderedJson h = json::OrderedJson::object();
    for (const auto& [k, v] : *headers) h[json::str(k)] = json::str(v);
    j["headers"] = h;
  }
  return j;
}

TicketLogAttachmentPartUrlsDto TicketLogAttachmentPartUrlsDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket log attachment part URLs");
  TicketLogAttachmentPartUrlsDto d;
  // Parts keep the order of the answer and are not sorted by partNumber; each one carries its own
  // number for matching.
  for (const auto& p : requireList(j, "parts")) d.parts.push_back(TicketLogAttachmentPartUrlDto::fromJson(p));
  return d;
}

json::OrderedJson TicketLogAttachmentPartUrlsDto::toJson() const {
  json::OrderedJson j;
  j["parts"] = json::OrderedJson::array();
  for (const auto& p : parts) j["parts"].push_back(p.toJson());
  return j;
}

json::OrderedJson CompletedTicketLogAttachmentPartDto::toJson() const {
  json::OrderedJson j;
  j["partNumber"] = partNumber;
  j["eTag"] = json::str(eTag);
  return j;
}

json::OrderedJson CompleteTicketLogAttachmentRequest::toJson() const {
  json::OrderedJson j;
  // Parts are written in the order the caller put them in; nothing here sorts them.
  j["completedParts"] = json::OrderedJson::array();
  for (const auto& p : completedParts) j["completedParts"].push_back(p.toJson());
  return j;
}

TicketLogAttachmentUploadStatusDto TicketLogAttachmentUploadStatusDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket log attachment upload status");
  // Filled by position like the upload answer above, with objectStatus added after status. Only
  // the last value, retryAfterSeconds, may be missing; the fields before it are required.
  return {json::requireTruncatedInt(j, "attachmentId"),
          json::requireEnum<TicketLogAttachmentStatus>(j, "status"),
          json::requireEnum<TicketLogObjectStatus>(j, "objectStatus"),
          json::requireDateTime(j, "expiresAt"),
          json::requireTruncatedInt(j, "partSizeBytes"),
          json::requireTruncatedInt(j, "partCount"),
          json::requireBool(j, "uploadCompleted"),
          json::requireBool(j, "completionRetryable"),
          json::optTruncatedInt(j, "retryAfterSeconds")};
}

json::OrderedJson TicketLogAttachmentUploadStatusDto::toJson() const {
  json::OrderedJson j;
  j["attachmentId"] = attachmentId;
  j["status"] = json::str(wireName(status));
  j["objectStatus"] = json::str(wireName(objectStatus));
  j["expiresAt"] = json::str(json::isoString(expiresAt));
  j["partSizeBytes"] = partSizeBytes;
  j["partCount"] = partCount;
  j["uploadCompleted"] = uploadCompleted;
  j["completionRetryable"] = completionRetryable;
  // Left out when unset. A wait of 0 counts as set and is written as 0.
  if (retryAfterSeconds) j["retryAfterSeconds"] = *retryAfterSeconds;
  return j;
}

TicketLogAttachmentDto TicketLogAttachmentDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket log attachment");
  // Two values to a row, read across and not down: id, fileName, contentType, sizeBytes, sha256,
  // downloadUrl, createdAt. contentType and sha256 are both read as plain strings, so exchanging
  // them would go unnoticed by the compiler.
  return {json::requireTruncatedInt(j, "id"),    json::requireLineText(j, "fileName"),
          json::requireString(j, "contentType"), json::requireTruncatedInt(j, "sizeBytes"),
          json::requireString(j, "sha256"),      json::requireLink(j, "downloadUrl"),
          json::requireDateTime(j, "createdAt")};
}

json::OrderedJson TicketLogAttachmentDto::toJson() const {
  json::OrderedJson j;
  j["id"] = id;
  j["fileName"] = json::str(fileName);
  j["contentType"] = json::str(contentType);
  j["sizeBytes"] = sizeBytes;
  j["sha256"] = json::str(sha256);
  j["downloadUrl"] = json::str(downloadUrl);
  j["createdAt"] = json::str(json::isoString(createdAt));
  return j;
}

}  // namespace zorva
