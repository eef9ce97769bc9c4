#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

#include "core/model/enums.h"
#include "feature/notification/data/dtos/notification_content_dto.h"

namespace zorva {

// One notification as the backend sends it. The reader throws
// std::invalid_argument for a missing key, a wrong type or an unknown type or
// priority, so one bad item fails the whole page.
struct NotificationDto {
  NotificationContentDto content;
  QDateTime createdAt;
  std::int64_t id = 0;
  bool isRead = false;
  NotificationType notificationType = NotificationType::announcement;
  NotificationPriority priority = NotificationPriority::low;
  std::optional<QDateTime> readAt;
  std::optional<std::int64_t> ticketId;
  QDateTime updatedAt;
  std::int64_t userId = 0;

  bool operator==(const NotificationDto&) const = default;
  QString toString() const;
  static NotificationDto fromJson(const json::Json& j);
  // Keys in field order; readAt and ticketId only when set.
  json::OrderedJson toJson() const;
};

}  // namespace zorva
