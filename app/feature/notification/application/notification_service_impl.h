/*
 * Declares the notification service that holds nothing but a shared repository, so instances can
 * come and go without losing state.
 */
#pragma once

#include "feature/notification/application/notification_service.h"

namespace zorva::notification {

class NotificationServiceImpl : public NotificationService {
 public:
  explicit NotificationServiceImpl(std::shared_ptr<NotificationRepository> repository)
      : repository_(std::move(repository)) {}

  Stream<Result<std::vector<NotificationModel>>> watchNotificationModels() override;
  QCoro::Task<Result<NotificationPage>> getNotifications() override;
  QCoro::Task<Result<bool>> hasCachedData() override;
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<NotificationPage>> loadPage(int page) override;
  QCoro::Task<Result<Unit>> markNotificationAsRead(std::int64_t id) override;
  QCoro::Task<Result<Unit>> markAllNotificationsAsRead() override;

 private:
  // Shared with the closures of running calls and open streams, which may hold it longer than this
  // object does.
  std::shared_ptr<NotificationRepository> repository_;
};

}  // namespace zorva::notification
