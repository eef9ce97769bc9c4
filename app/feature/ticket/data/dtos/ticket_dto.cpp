/*
 * Converts tickets and their messages between JSON and plain structs. TicketDto::fromJson reads a
 * ticket and hands each entry of its messages to TicketMessageDto::fromJson, which in turn hands
 * log attachments to their own DTO; the toJson methods walk the same tree back. The first field
 * that fails a check stops the whole read, so a caller never gets a half-filled ticket. Dates are
 * read in several shapes but written in one, as ISO text.
 */
#include "feature/ticket/data/dtos/ticket_dto.h"

namespace zorva {
namespace {

QDateTime fromEpochMillis(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime); }

QDateTime parseTicketIso(const char* key, const QString& text) {
  auto t = json::parseIsoDateTime(text);
  if (!t) json::fail(key, "not an ISO-8601 date-time: " + text.toStdString());
  return *t;
}

// Takes the count as text or as an integer. The text must be a whole decimal number that fits 64
// bits: "1500" gives 1500, while "15x" or an empty text fails.
std::int64_t parseMillisText(const char* key, const json::Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (!v.is_string()) json::fail(key, "$numberLong is neither a text nor an integer");
  bool ok = false;
  const auto ms = QString::fromStdString(v.get<std::string>()).toLongLong(&ok);
  if (!ok) json::fail(key, "$numberLong is not a decimal integer");
  return ms;
}

}  // namespace

QDateTime readTicketDate(const json::Json& object, const char* key) {
  const auto& v = json::required(object, key);
  if (v.is_string()) return parseTicketIso(key, QString::fromStdString(v.get<std::string>()));
  if (!v.is_object()) json::fail(key, "not a date");
  // The checks here rely on json::fail not returning: the iterator is dereferenced right after the
  // test against end().
  auto date = v.find("$date");
  if (date == v.end()) json::fail(key, "a date object without $date");
  if (date->is_object()) {
    auto n = date->find("$numberLong");
    if (n == date->end()) json::fail(key, "$date without $numberLong");
    return fromEpochMillis(parseMillisText(key, *n));
  }
  // Only integers pass. A fractional value such as 1.5 matches no branch and reaches the failure
  // at the end.
  if (date->is_number_integer()) return fromEpochMillis(date->get<std::int64_t>());
  if (date->is_string()) return parseTicketIso(key, QString::fromStdString(date->get<std::string>()));
  json::fail(key, "$date is not a date");
}

TicketMessageDto TicketMessageDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket message");
  TicketMessageDto d;
  d.content = json::requireBodyText(j, "content");
  d.createdAt = readTicketDate(j, "createdAt");
  d.id = json::requireTruncatedInt(j, "id");
  // An absent list leaves the optional empty, while an empty list sets it to an empty value;
  // toJson keeps the two apart.
  if (const auto* images = json::optional(j, "images")) {
    if (!images->is_array()) json::fail("images", "not a JSON list");
    QStringList list;
    for (const auto& i : *images) {
      list << json::boundedText(i, "images", json::kLinkByteLimit);
    }
    d.images = list;
  }
  if (const auto* attachments = json::optional(j, "logAttachments")) {
    if (!attachments->is_array()) json::fail("logAttachments", "not a JSON list");
    std::vector<TicketLogAttachmentDto> list;
    for (const auto& a : *attachments) list.push_back(TicketLogAttachmentDto::fromJson(a));
    d.logAttachments = std::move(list);
  }
  d.senderType = json::requireEnum<SenderType>(j, "senderType");
  return d;
}

json::OrderedJson TicketMessageDto::toJson() const {
  json::OrderedJson j;
  j["content"] = json::str(content);
  // Written as ISO text even when it was read from a $date object, so the output need not match
  // the input's shape.
  j["createdAt"] = json::str(json::isoString(createdAt));
  j["id"] = id;
  if (images) {
    j["images"] = json::OrderedJson::array();
    for (const auto& i : *images) j["images"].push_back(json::str(i));
  }
  if (logAttachments) {
    j["logAttachments"] = json::OrderedJson::array();
    for (const auto& a : *logAttachments) j["logAttachments"].push_back(a.toJson());
  }
  j["senderType"] = json::str(wireName(senderType));
  return j;
}

TicketDto TicketDto::fromJson(const json::Json& j) {
  json::requireObject(j, "ticket");
  TicketDto d;
  d.closed = json::requireBool(j, "closed");
  d.createdAt = readTicketDate(j, "createdAt");
  if (const auto* app = json::optional(j, "createdFromApp")) {
    if (!app->is_boolean()) json::fail("createdFromApp", "not a boolean");
    d.createdFromApp = app->get<bool>();
  }
  d.id = json::requireTruncatedInt(j, "id");
  d.issueType = json::requireEnum<IssueType>(j, "issueType");
  const auto& messages = json::required(j, "messages");
  if (!messages.is_array()) json::fail("messages", "not a JSON list");
  // One bad message fails the whole ticket rather than being skipped.
  for (const auto& m : messages) d.messages.push_back(TicketMessageDto::fromJson(m));
  d.updatedAt = readTicketDate(j, "updatedAt");
  d.userId = json::requireTruncatedInt(j, "userId");
  return d;
}

json::OrderedJson TicketDto::toJson() const {
  json::OrderedJson j;
  j["closed"] = closed;
  j["createdAt"] = json::str(json::isoString(createdAt));
  // Tests whether a value is present, not whether it is true, so a stored false is still written.
  if (createdFromApp) j["createdFromApp"] = *createdFromApp;
  j["id"] = id;
  j["issueType"] = json::str(wireName(issueType));
  // Set up as an array before the loop; a ticket without messages then writes [] instead of
  // leaving the key out.
  j["messages"] = json::OrderedJson::array();
  for (const auto& m : messages) j["messages"].push_back(m.toJson());
  j["updatedAt"] = json::str(json::isoString(updatedAt));
  j["userId"] = userId;
  return j;
}

}  // namespace zorva
