/*
 * Moves a ticket message between the backend's DTO, the database row and JSON, and prints it for
 * logs. Rows come in through fromTicketMessage and go out through toCompanion, which share the
 * column formats for images and attachments. In those formats an absent list stays null. Images
 * use a compact comma form with a JSON form as fallback, and the reader tells them apart by the
 * first character.
 */
#include "feature/ticket/data/model/ticket_message_model.h"

namespace zorva {

QString TicketMessageModel::toString() const {
  return "TicketMessageModel(id: " + QString::number(id) + ", ticketId: " + QString::number(ticketId) +
         ", content: " + content + ", images: " + (images ? "[" + images->join(", ") + "]" : QString("null")) +
         ", logAttachments: " + (logAttachments ? QString::number(logAttachments->size()) : QString("null")) +
         ", senderType: " + enumName(senderType) +
         ", localStatus: " + (localStatus ? enumName(*localStatus) : QString("null")) +
         ", createdAt: " + json::isoString(createdAt) + ")";
}

json::OrderedJson TicketMessageModel::toJson() const {
  json::OrderedJson j;
  j["id"] = id;
  j["ticketId"] = ticketId;
  j["content"] = json::str(content);
  // An absent list leaves the key out, whereas an empty list is written as an empty array.
  if (images) {
    j["images"] = json::OrderedJson::array();
    for (const auto& i : *images) j["images"].push_back(json::str(i));
  }
  if (logAttachments) {
    j["logAttachments"] = json::OrderedJson::array();
    for (const auto& a : *logAttachments) j["logAttachments"].push_back(a.toJson());
  }
  j["senderType"] = json::str(wireName(senderType));
  if (localStatus) j["localStatus"] = json::str(enumName(*localStatus));
  j["createdAt"] = json::str(json::isoString(createdAt));
  return j;
}

TicketMessageModel TicketMessageModel::fromDto(const TicketMessageDto& d) {
  TicketMessageModel m;
  m.id = d.id;
  m.content = d.content;
  m.images = d.images;
  // The optional is set only when the DTO has a list, so "no list" and "empty list" remain
  // different after the conversion.
  if (d.logAttachments) {
    std::vector<TicketLogAttachmentModel> list;
    for (const auto& a : *d.logAttachments) list.push_back(TicketLogAttachmentModel::fromDto(a));
    m.logAttachments = std::move(list);
  }
  m.senderType = d.senderType;
  m.createdAt = d.createdAt;
  return m;
}

TicketMessageModel TicketMessageModel::fromTicketMessage(const db::TicketMessage& r) {
  TicketMessageModel m;
  m.id = r.id;
  m.ticketId = r.ticketId;
  m.content = QString::fromStdString(r.content);
  m.images = imagesFromColumn(r.images);
  std::optional<QString> attachments;
  if (r.logAttachments) attachments = QString::fromStdString(*r.logAttachments);
  // Throws for damaged attachment text, so the row then yields no message at all. A null column
  // passes through as no list.
  m.logAttachments = TicketLogAttachmentModel::listFromDatabaseJson(attachments);
  m.senderType = r.senderType;
  m.localStatus = r.localStatus;
  m.createdAt = r.createdAt;
  return m;
}

db::TicketMessagesCompanion TicketMessageModel::toCompanion() const {
  db::TicketMessagesCompanion c;
  c.id = id;
  c.ticketId = ticketId;
  c.content = content.toStdString();
  c.images = imagesToColumn(images);
  const auto attachments = TicketLogAttachmentModel::listToDatabaseJson(logAttachments);
  c.logAttachments = attachments ? std::optional<std::string>(attachments->toStdString()) : std::nullopt;
  c.senderType = senderType;
  c.localStatus = localStatus;
  c.createdAt = createdAt;
  return c;
}

std::optional<std::string> TicketMessageModel::imagesToColumn(const std::optional<QStringList>& images) {
  if (!images) return std::nullopt;
  const QString joined = images->join(',');
  // The reader takes a leading "[" as the sign of JSON, so a joined text that starts with one must
  // be written as JSON as well. For example, a and b give a,b, while the entries "x,y" and "z"
  // give ["x,y","z"].
  const bool splitsWrongly =
      joined.startsWith('[') || std::any_of(images->begin(), images->end(), [](const QString& s) {
        return s.contains(',');
      });
  if (!splitsWrongly) return joined.toStdString();
  json::OrderedJson list = json::OrderedJson::array();
  for (const auto& i : *images) list.push_back(json::str(i));
  return list.dump();
}

std::optional<QStringList> TicketMessageModel::imagesFromColumn(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (!text->empty() && text->front() == '[') {
    const auto list = json::Json::parse(*text, nullptr, false);
    // The type check comes before get, which throws on an element that is not a string. Text that
    // starts with "[" but is no list of strings falls through to the comma split: "[a,b" gives
    // "[a" and "b".
    if (list.is_array() && std::all_of(list.begin(), list.end(), [](const auto& e) { return e.is_string(); })) {
      QStringList out;
      for (const auto& e : list) out << QString::fromStdString(e.template get<std::string>());
      return out;
    }
  }
  // Every piece is kept, empty ones too: an empty list reads back as one empty entry.
  return QString::fromStdString(*text).split(',');
}

}  // namespace zorva
