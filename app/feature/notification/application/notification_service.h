#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

// The server's notifications. Not the local notifications of
// core/notification, whose service and provider bear the same names in the
// enclosing namespace.
namespace zorva::notification {

// The repository's outcomes as Results; never throws.
class NotificationService {
 public:
  static constexpr int furtherPageSize = 25;

  virtual ~NotificationService() = default;
  // Each list as a success; a stream error once as an error, then the end.
  virtual Stream<Result<std::vector<NotificationModel>>> watchNotificationModels() = 0;
  virtual QCoro::Task<Result<NotificationPage>> getNotifications() = 0;
  virtual QCoro::Task<Result<bool>> hasCachedData() = 0;
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  // Page `page` of 25.
  virtual QCoro::Task<Result<NotificationPage>> loadPage(int page) = 0;
  virtual QCoro::Task<Result<Unit>> markNotificationAsRead(std::int64_t id) = 0;
  virtual QCoro::Task<Result<Unit>> markAllNotificationsAsRead() = 0;
};

// Auto-disposed; every instance wraps the one repository of the run.
extern const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;

}  // namespace zorva::notification
