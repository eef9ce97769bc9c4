/*
 * Carries a notification between the backend object, the table row and JSON, and picks the screen
 * a tap leads to. A row holds enumerations as indexes and the content as a JSON string, so reading
 * one back can throw, whereas conversion from the backend object only copies fields that were
 * already checked. The tap target depends on the type and, for tickets, on the ticket id.
 */
#include "feature/notification/data/model/notification_model.h"

#include <QUrl>

namespace zorva {

QString NotificationModel::toString() const {
  return "NotificationModel(id: " + QString::number(id) + ", userId: " + QString::number(userId) +
         ", content: " + content.toString() + ", notificationType: " + enumText(notificationType) +
         ", priority: " + enumText(priority) + ", isRead: " + (isRead ? "true" : "false") +
         ", readAt: " + (readAt ? json::isoString(*readAt) : QStringLiteral("null")) +
         ", ticketId: " + (ticketId ? QString::number(*ticketId) : QStringLiteral("null")) +
         ", createdAt: " + json::isoString(createdAt) + ", updatedAt: " + json::isoString(updatedAt) + ")";
}

json::OrderedJson NotificationModel::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["id"] = id;
  o["userId"] = userId;
  // The content is written through its DTO, so the nested object has the same keys as in the
  // backend format.
  o["content"] = NotificationContentDto{content.zhHans, content.en, content.zhHant, content.ru}.toJson();
  o["notificationType"] = json::str(wireName(notificationType));
  o["priority"] = json::str(wireName(priority));
  o["isRead"] = isRead;
  if (readAt) o["readAt"] = json::str(json::isoString(*readAt));
  if (ticketId) o["ticketId"] = *ticketId;
  o["createdAt"] = json::str(json::isoString(createdAt));
  o["updatedAt"] = json::str(json::isoString(updatedAt));
  return o;
}

NotificationModel NotificationModel::fromDto(const NotificationDto& dto) {
  // Values are matched to fields by position, so this list must follow the declaration order of
  // the struct. Swapping id with userId, or createdAt with updatedAt, would still compile.
  return {dto.id,
          dto.userId,
          NotificationContentModel::fromDto(dto.content),
          dto.notificationType,
          dto.priority,
          dto.isRead,
          dto.readAt,
          dto.ticketId,
          dto.createdAt,
          dto.updatedAt};
}

NotificationModel NotificationModel::fromNotification(const db::Notification& row) {
  NotificationModel m;
  m.id = row.id;
  m.userId = row.userId;
  m.content = NotificationContentModel::fromDatabaseJson(row.content);
  // The index is resolved against the current enumeration, so inserting or reordering enumerators
  // would change the meaning of rows already stored.
  m.notificationType = enumByIndex<NotificationType>(static_cast<int>(row.notificationType));
  m.priority = enumByIndex<NotificationPriority>(static_cast<int>(row.priority));
  m.isRead = row.isRead;
  m.readAt = row.readAt;
  m.ticketId = row.ticketId;
  m.createdAt = row.createdAt;
  m.updatedAt = row.updatedAt;
  return m;
}

db::NotificationsCompanion NotificationModel::toCompanion() const {
  db::NotificationsCompanion c;
  c.id = id;
  c.userId = userId;
  c.content = content.toDatabaseJson();
  // Has to stay the inverse of enumByIndex in fromNotification, for the type and for the priority.
  c.notificationType = static_cast<std::int64_t>(enumIndex(notificationType));
  c.priority = static_cast<std::int64_t>(enumIndex(priority));
  c.isRead = isRead;
  c.readAt = readAt;
  c.ticketId = ticketId;
  c.createdAt = createdAt;
  c.updatedAt = updatedAt;
  return c;
}

std::optional<QString> NotificationModel::getNavigationRoute() const {
  switch (notificationType) {
    case NotificationType::announcement:
    case NotificationType::promotion:
    case NotificationType::other:
      return std::nullopt;
    case NotificationType::paymentSuccess:
    case NotificationType::paymentFailed:
    case NotificationType::membershipExpired:
    case NotificationType::membershipExpiring:
    case NotificationType::subscriptionCanceled:
    case NotificationType::praiseMembershipReceived:
    case NotificationType::paymentRefunded:
      return QStringLiteral("/MembershipCenter");
    case NotificationType::ticketReplied:
    case NotificationType::ticketClosed:
      // Without a ticket id there is no conversation to open, so the tap is treated like one on an
      // announcement.
      if (!ticketId) return std::nullopt;
      // Ticket 42 gives "/ChatDetail/42".
      return "/ChatDetail/" + QString::fromUtf8(QUrl::toPercentEncoding(QString::number(*ticketId)));
    case NotificationType::referralRewardReceived:
      return QStringLiteral("/InviteRecord");
  }
  // Reached only by a value that matches no case above; it opens nothing.
  return std::nullopt;
}

}  // namespace zorva
