#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/paging/cached_first_page.h"
#include "feature/notification/data/dao/notification_dao.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "feature/notification/data/source/remote/notification_api.h"

namespace zorva {

// The first-page fetches of one instance run one after another under its
// lock, never merged; the mark operations and further pages take no lock. A
// stale page is served when fetching it again fails.
class NotificationRepositoryImpl : public NotificationRepository,
                                   public CachedFirstPage<NotificationRepositoryImpl, NotificationModel>,
                                   public InfraLogger<NotificationRepositoryImpl>,
                                   public std::enable_shared_from_this<NotificationRepositoryImpl> {
 public:
  static constexpr int firstPage = 1;
  static constexpr int firstPageSize = 50;
  static constexpr std::chrono::microseconds freshFor = std::chrono::hours(6);
  static constexpr const char* dataType = "notifications";

  // isSignedIn waits for the current sign-in state.
  NotificationRepositoryImpl(std::shared_ptr<NotificationApi> api, std::shared_ptr<db::AppDatabase> database,
                             std::function<QCoro::Task<bool>()> isSignedIn, SessionStamp session = {});

  Stream<std::vector<NotificationModel>> watchNotificationModels() override;
  QCoro::Task<NotificationPage> getNotifications() override;
  QCoro::Task<bool> hasCachedData() override;
  QCoro::Task<> refresh() override;
  QCoro::Task<NotificationPage> loadPage(int page, int pageSize) override;
  QCoro::Task<> markNotificationAsRead(std::int64_t id) override;
  QCoro::Task<> markAllNotificationsAsRead() override;

 private:
  friend class CachedFirstPage;
  QCoro::Task<NotificationPage> fetchPage(int page, int pageSize);
  std::vector<NotificationModel> readStoredPage() { return dao_.getNotificationModels(); }
  void replaceStoredPage(const std::vector<NotificationModel>& page) { dao_.saveNotifications(page); }
  void clearStoredPage() { dao_.clearAllNotifications(); }
  bool hasStoredPage() { return dao_.hasCachedData(); }

  // What the optimistic step changed, so that a rollback undoes only that.
  struct MarkUndo {
    bool rowWasUnread = false;
    bool counterLowered = false;
  };
  void rollbackMarkAsRead(std::int64_t id, MarkUndo undo);

  std::shared_ptr<NotificationApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  NotificationDao dao_;
  std::function<QCoro::Task<bool>()> isSignedIn_;
};

}  // namespace zorva
