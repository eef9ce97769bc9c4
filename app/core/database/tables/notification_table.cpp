/*
 * Builds the one shared descriptor for `notifications` and lets the row and companion structs
 * render themselves through it. The descriptor is created on the first call to
 * `notificationsTable()`, which can come directly or from a `toString` or `toJson` call.
 */
#include "core/database/tables/notification_table.h"

namespace zorva::db {

const TableDescriptor<Notification, NotificationsCompanion>& notificationsTable() {
  using R = Notification;
  using C = NotificationsCompanion;
  static const TableDescriptor<R, NotificationsCompanion> table = [] {
    // None of the ten columns is given a default or constraint text here, so `created_at` and
    // `updated_at` have no fallback of their own, unlike the timestamps in `nodes`. `ticket_id` is
    // likewise declared without a reference to `tickets`.
    TableDescriptor<R, NotificationsCompanion> t(
        "notifications", "Notification", "NotificationsCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("user_id", "userId", &R::userId, &C::userId),
            column("content", "content", &R::content, &C::content),
            column("notification_type", "notificationType", &R::notificationType, &C::notificationType),
            column("priority", "priority", &R::priority, &C::priority),
            column("is_read", "isRead", &R::isRead, &C::isRead),
            column("read_at", "readAt", &R::readAt, &C::readAt),
            column("ticket_id", "ticketId", &R::ticketId, &C::ticketId),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Notification::toString() const { return notificationsTable().toString(*this); }
nlohmann::ordered_json Notification::toJson() const { return notificationsTable().toJson(*this); }
std::string NotificationsCompanion::toString() const { return notificationsTable().toString(*this); }

}  // namespace zorva::db
