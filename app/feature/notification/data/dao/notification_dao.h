#pragma once

#include <vector>

#include "core/database/app_database.h"
#include "feature/notification/data/model/notification_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `notifications` table: the server's first page, newest first
// (created_at descending, no second key).
class NotificationDao {
 public:
  explicit NotificationDao(db::AppDatabase& database) : db_(database) {}

  // The rows now, then again after every committed change of the table.
  Stream<std::vector<db::Notification>> watchNotifications();
  // As watchNotifications; a row that cannot be read is a stream error.
  Stream<std::vector<NotificationModel>> watchNotificationModels();
  std::vector<db::Notification> getNotifications();
  std::vector<NotificationModel> getNotificationModels();

  // Both answer whether such a row was there.
  bool markAsRead(std::int64_t id);
  // read_at keeps its value.
  bool markAsUnread(std::int64_t id);
  void markAllAsRead();
  bool hasCachedData();
  // Whether the row is stored and unread.
  bool isUnread(std::int64_t id);

  // Replaces every row in one transaction; a failure leaves the previous rows.
  void saveNotifications(const std::vector<NotificationModel>& notifications);
  void clearAllNotifications();

 private:
  db::AppDatabase& db_;
};

}  // namespace zorva
