#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/paging/first_page_sync.h"
#include "feature/notification/application/notification_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The list the notification views show: the stored first page, kept live
// from the table, followed by the further pages loaded in this visit. Page 1
// is fetched when the list is first built and on pull-to-refresh only; a
// further page joins the list without a rebuild.
class NotificationController : public AsyncNotifier<std::vector<NotificationModel>>,
                               public PresLogger<NotificationController> {
 public:
  QCoro::Task<std::vector<NotificationModel>> build() override;

  // Pull-to-refresh: drops the further pages and fetches page 1; a failure
  // shows a toast. In the error state it builds the list again instead.
  QCoro::Task<> refresh();
  bool hasUnread() const;
  QCoro::Task<Result<Unit>> markAsRead(std::int64_t id);
  QCoro::Task<Result<Unit>> markAllAsRead();

  struct Run;

 private:
  using Steps = FirstPageSteps<notification::NotificationService, NotificationPage>;
  static Steps firstPageSteps(std::shared_ptr<NotificationController> self,
                              std::shared_ptr<notification::NotificationService> service,
                              std::shared_ptr<Run> run);
  void publish(const Run& run);
  std::shared_ptr<notification::NotificationService> notificationService() const;

  std::shared_ptr<Run> run_;
};

extern const AsyncNotifierProvider<NotificationController> notificationControllerProvider;

}  // namespace zorva
