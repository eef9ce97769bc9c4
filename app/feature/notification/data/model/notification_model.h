#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

#include "core/database/tables/notification_table.h"
#include "feature/notification/data/dtos/notification_dto.h"
#include "feature/notification/data/model/notification_content_model.h"

namespace zorva {

// A server notification as the rest of the feature handles it.
struct NotificationModel {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  NotificationContentModel content;
  NotificationType notificationType = NotificationType::announcement;
  NotificationPriority priority = NotificationPriority::low;
  bool isRead = false;
  std::optional<QDateTime> readAt;
  std::optional<std::int64_t> ticketId;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const NotificationModel&) const = default;
  QString toString() const;
  // readAt and ticketId only when set.
  json::OrderedJson toJson() const;

  static NotificationModel fromDto(const NotificationDto& dto);
  // Throws for unreadable content or a stored index outside the enumerations.
  static NotificationModel fromNotification(const db::Notification& row);
  // Every column set: enumerations by index, content as its stored JSON.
  db::NotificationsCompanion toCompanion() const;

  // The location a tap opens, or none (the tap only marks it read).
  std::optional<QString> getNavigationRoute() const;
};

}  // namespace zorva
