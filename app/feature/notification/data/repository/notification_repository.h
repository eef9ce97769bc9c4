#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/notification/data/model/notification_model.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// A page of notifications and whether a further page exists.
using NotificationPage = std::pair<std::vector<NotificationModel>, bool>;

// The server notifications, cache-first. Every operation throws
// FailureException on error.
class NotificationRepository {
 public:
  virtual ~NotificationRepository() = default;
  virtual Stream<std::vector<NotificationModel>> watchNotificationModels() = 0;
  // The stored first page, fetched again first when older than 6 hours.
  virtual QCoro::Task<NotificationPage> getNotifications() = 0;
  virtual QCoro::Task<bool> hasCachedData() = 0;
  // Page 1 of 50 replaces the stored page; nothing is sent while signed out.
  virtual QCoro::Task<> refresh() = 0;
  // A further page, not stored.
  virtual QCoro::Task<NotificationPage> loadPage(int page, int pageSize) = 0;
  // Local first, undone locally when the server refuses.
  virtual QCoro::Task<> markNotificationAsRead(std::int64_t id) = 0;
  // Local first and never undone.
  virtual QCoro::Task<> markAllNotificationsAsRead() = 0;
};

extern const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider;

}  // namespace zorva
