/*
 * Converts one backend notification between JSON, a typed value and readable text. The reader
 * works through the keys one at a time and lets the first bad one end it with an exception, so a
 * caller gets a complete object or none. The writer uses the same key names, which keeps the two
 * directions compatible.
 */
#include "feature/notification/data/dtos/notification_dto.h"

namespace zorva {
namespace {

QString optionalInstant(const std::optional<QDateTime>& t) {
  return t ? json::isoString(*t) : QStringLiteral("null");
}

}  // namespace

QString NotificationDto::toString() const {
  return "NotificationDto(content: " + content.toString() + ", createdAt: " + json::isoString(createdAt) +
         ", id: " + QString::number(id) + ", isRead: " + (isRead ? "true" : "false") +
         ", notificationType: " + enumText(notificationType) + ", priority: " + enumText(priority) +
         ", readAt: " + optionalInstant(readAt) +
         ", ticketId: " + (ticketId ? QString::number(*ticketId) : QStringLiteral("null")) +
         ", updatedAt: " + json::isoString(updatedAt) + ", userId: " + QString::number(userId) + ")";
}

NotificationDto NotificationDto::fromJson(const json::Json& j) {
  json::requireObject(j, "notification");
  NotificationDto d;
  // The nested reader runs first, so a missing language text fails the notification before its
  // other fields are looked at.
  d.content = NotificationContentDto::fromJson(json::required(j, "content"));
  d.createdAt = json::requireDateTime(j, "createdAt");
  d.id = json::requireTruncatedInt(j, "id");
  d.isRead = json::requireBool(j, "isRead");
  d.notificationType = json::requireEnum<NotificationType>(j, "notificationType");
  d.priority = json::requireEnum<NotificationPriority>(j, "priority");
  // This and ticketId are the two fields that may be empty; toJson leaves out the key of an empty
  // one instead of writing null.
  d.readAt = json::optDateTime(j, "readAt");
  d.ticketId = json::optTruncatedInt(j, "ticketId");
  d.updatedAt = json::requireDateTime(j, "updatedAt");
  d.userId = json::requireTruncatedInt(j, "userId");
  return d;
}

json::OrderedJson NotificationDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["content"] = content.toJson();
  o["createdAt"] = json::str(json::isoString(createdAt));
  o["id"] = id;
  o["isRead"] = isRead;
  // The wire name belongs to the backend exchange; toString prints enumText and the database keeps
  // an index, so the three forms are not interchangeable.
  o["notificationType"] = json::str(wireName(notificationType));
  o["priority"] = json::str(wireName(priority));
  if (readAt) o["readAt"] = json::str(json::isoString(*readAt));
  if (ticketId) o["ticketId"] = *ticketId;
  o["updatedAt"] = json::str(json::isoString(updatedAt));
  o["userId"] = userId;
  return o;
}

}  // namespace zorva
