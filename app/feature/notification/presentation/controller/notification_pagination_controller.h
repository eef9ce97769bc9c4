#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/paging/further_pages_controller.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "feature/notification/presentation/controller/notification_pagination_state.h"

namespace zorva {

// Loads further pages of 25 on demand and keeps them for this visit of the
// notification views.
// A failed page is logged and shown as a toast.
class NotificationPaginationController
    : public FurtherPagesController<NotificationPaginationController, NotificationPaginationState>,
      public PresLogger<NotificationPaginationController> {
 public:
  // A further-page item the server accepted as read (id), or all of them.
  void markReadInMemory(std::optional<std::int64_t> id, const QDateTime& at);

  NotificationPaginationState current() const { return state(); }

 private:
  friend class FurtherPagesController;
  QCoro::Task<Result<NotificationPage>> fetchFurtherPage(int page);
  void furtherPageFailed(int page, const std::shared_ptr<const Failure>& failure);
};

extern const NotifierProvider<NotificationPaginationController> notificationPaginationControllerProvider;

}  // namespace zorva
