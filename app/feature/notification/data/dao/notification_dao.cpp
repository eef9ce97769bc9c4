/*
 * Reads and writes the cached notifications table. Every list, watched or fetched once, comes from
 * the same newest-first query, and the model variants decode its rows afterwards. Saving replaces
 * the whole table, while the marking methods change the read columns in place.
 */
#include "feature/notification/data/dao/notification_dao.h"

#include "core/database/column_types.h"

namespace zorva {
namespace {

std::vector<db::Notification> readNotificationRows(db::AppDatabase& database) {
  return database.select(db::notificationsTable(), db::SelectOptions().orderedBy("\"created_at\" DESC"));
}

// One row that fails to decode fails the whole list; no row is skipped.
std::vector<NotificationModel> notificationModelsOf(const std::vector<db::Notification>& rows) {
  std::vector<NotificationModel> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(NotificationModel::fromNotification(row));
  return out;
}

}  // namespace

Stream<std::vector<db::Notification>> NotificationDao::watchNotifications() {
  // The closure captures the database rather than the DAO, so the stream may outlive this DAO but
  // not the database.
  db::AppDatabase* database = &db_;
  return db_.watch<std::vector<db::Notification>>({"notifications"},
                                                  [database] { return readNotificationRows(*database); });
}

Stream<std::vector<NotificationModel>> NotificationDao::watchNotificationModels() {
  db::AppDatabase* database = &db_;
  // Decoding runs inside the query, so a bad row reaches the listener as an error.
  return db_.watch<std::vector<NotificationModel>>(
      {"notifications"}, [database] { return notificationModelsOf(readNotificationRows(*database)); });
}

std::vector<db::Notification> NotificationDao::getNotifications() { return readNotificationRows(db_); }

std::vector<NotificationModel> NotificationDao::getNotificationModels() {
  return notificationModelsOf(readNotificationRows(db_));
}

// True when the id exists, even if it was read already, because SQLite counts matched rows;
// read_at then moves to the current time.
bool NotificationDao::markAsRead(std::int64_t id) {
  return db_.execute("UPDATE \"notifications\" SET \"is_read\" = 1, \"read_at\" = ? WHERE \"id\" = ?",
                     {db::toUnixSeconds(db_.now()), id}) > 0;
}

// Only is_read changes; read_at keeps its value.
bool NotificationDao::markAsUnread(std::int64_t id) {
  return db_.execute("UPDATE \"notifications\" SET \"is_read\" = 0 WHERE \"id\" = ?", {id}) > 0;
}

void NotificationDao::markAllAsRead() {
  // The condition keeps the earlier read_at of rows that were already read.
  db_.execute("UPDATE \"notifications\" SET \"is_read\" = 1, \"read_at\" = ? WHERE \"is_read\" = 0",
              {db::toUnixSeconds(db_.now())});
}

bool NotificationDao::hasCachedData() {
  SQLite::Statement count(db_.connection(), "SELECT COUNT(\"id\") FROM \"notifications\"");
  return count.executeStep() && count.getColumn(0).getInt64() > 0;
}

// False for an unknown id too, so false alone does not prove that the notification was read.
bool NotificationDao::isUnread(std::int64_t id) {
  SQLite::Statement q(db_.connection(), "SELECT \"is_read\" FROM \"notifications\" WHERE \"id\" = ?");
  q.bind(1, static_cast<int64_t>(id));
  return q.executeStep() && q.getColumn(0).getInt64() == 0;
}

void NotificationDao::saveNotifications(const std::vector<NotificationModel>& notifications) {
  std::vector<db::NotificationsCompanion> rows;
  rows.reserve(notifications.size());
  // Converted before the transaction opens, so a failing conversion leaves the table untouched.
  for (const auto& n : notifications) rows.push_back(n.toCompanion());
  db_.transaction([&] {
    // Rows missing from the new list disappear: with 1, 2 and 3 stored, saving 3 and 4 leaves 3
    // and 4. Read marks come from the given models, not from the old rows.
    db_.deleteWhere(db::notificationsTable());
    for (const auto& row : rows) db_.insert(db::notificationsTable(), row);
  });
}

void NotificationDao::clearAllNotifications() { db_.deleteWhere(db::notificationsTable()); }

}  // namespace zorva
