#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/notification/presentation/controller/notification_pagination_state.h"
#include "platform/state/notifier.h"

namespace zorva {

// Loads further pages of 25 on demand and keeps them for this visit of the
// notification views.
class NotificationPaginationController : public Notifier<NotificationPaginationState>,
                                         public PresLogger<NotificationPaginationController> {
 public:
  NotificationPaginationState build() override { return {}; }
  // Back to the initial state; a page still on its way is dropped.
  void reset() {
    ++generation_;
    setState({});
  }
  // Does nothing while a page loads or when no further page is known; never fails.
  QCoro::Task<> loadMore();
  // The first page's has-next flag; it only counts while no further page was
  // loaded, since afterwards the last loaded page's flag is the one that holds.
  void syncFirstPageHasMore(bool hasMore);
  // A further-page item the server accepted as read (id), or all of them.
  void markReadInMemory(std::optional<std::int64_t> id, const QDateTime& at);

  NotificationPaginationState current() const { return state(); }

 private:
  int generation_ = 0;
};

extern const NotifierProvider<NotificationPaginationController> notificationPaginationControllerProvider;

}  // namespace zorva
