/*
 * Converts a log attachment between its DTO, its JSON form and the text of a database column. JSON
 * goes through TicketLogAttachmentDto in both directions, so the key names are kept in one place.
 * The list functions build on the single-item ones and keep a missing list apart from an empty
 * one.
 */
#include "feature/ticket/data/model/ticket_log_attachment_model.h"

#include <stdexcept>

namespace zorva {

QString TicketLogAttachmentModel::toString() const {
  return "TicketLogAttachmentModel(id: " + QString::number(id) + ", fileName: " + fileName +
         ", contentType: " + contentType + ", sizeBytes: " + QString::number(sizeBytes) + ", sha256: " + sha256 +
         ", downloadUrl: " + downloadUrl + ", createdAt: " + json::isoString(createdAt) + ")";
}

TicketLogAttachmentModel TicketLogAttachmentModel::fromDto(const TicketLogAttachmentDto& d) {
  // The values are matched to the fields by position, so their order must follow the declaration
  // in the struct.
  return {d.id, d.fileName, d.contentType, d.sizeBytes, d.sha256, d.downloadUrl, d.createdAt};
}

json::OrderedJson TicketLogAttachmentModel::toJson() const {
  return TicketLogAttachmentDto{id, fileName, contentType, sizeBytes, sha256, downloadUrl, createdAt}.toJson();
}

TicketLogAttachmentModel TicketLogAttachmentModel::fromJson(const json::Json& j) {
  return fromDto(TicketLogAttachmentDto::fromJson(j));
}

std::optional<QString> TicketLogAttachmentModel::listToDatabaseJson(
    const std::optional<std::vector<TicketLogAttachmentModel>>& list) {
  // No list stays a null column, while an empty list is written as "[]".
  if (!list) return std::nullopt;
  json::OrderedJson out = json::OrderedJson::array();
  for (const auto& m : *list) out.push_back(m.toJson());
  return QString::fromStdString(out.dump());
}

std::optional<std::vector<TicketLogAttachmentModel>> TicketLogAttachmentModel::listFromDatabaseJson(
    const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  // With exceptions turned off, malformed or empty text yields a discarded value, which the next
  // check rejects together with JSON that is not an array.
  const auto value = json::Json::parse(text->toStdString(), nullptr, false);
  if (value.is_discarded() || !value.is_array()) {
    throw std::invalid_argument("Ticket log attachments must be a JSON list");
  }
  std::vector<TicketLogAttachmentModel> out;
  out.reserve(value.size());
  for (const auto& element : value) {
    // One element of another kind rejects the whole list; no partial result is returned.
    if (!element.is_object()) throw std::invalid_argument("Ticket log attachment must be a JSON object");
    out.push_back(fromJson(element));
  }
  return out;
}

}  // namespace zorva
