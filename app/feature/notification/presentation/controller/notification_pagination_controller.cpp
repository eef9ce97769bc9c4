/*
 * Fetches further notification pages for the paging base class, reports failed ones, and carries
 * accepted read marks into the items already held in memory. A page comes back from the service as
 * a Result; a failure is logged first and then shown as a toast.
 */
#include "feature/notification/presentation/controller/notification_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/notification/application/notification_service.h"
#include "gen/translations.h"

namespace zorva {

QCoro::Task<Result<NotificationPage>> NotificationPaginationController::fetchFurtherPage(int page) {
  auto service = ref().read(notification::notificationServiceProvider);
  co_return co_await service->loadPage(page);
}

void NotificationPaginationController::furtherPageFailed(int, const std::shared_ptr<const Failure>& failure) {
  logger().error("Load more failed: ", failure);
  showFailureToast(*failure, *ref().read(translationsProvider));
}

// Edits a copy and publishes it only when an item changed, so an unknown id or items already read
// cause no state update.
void NotificationPaginationController::markReadInMemory(std::optional<std::int64_t> id, const QDateTime& at) {
  auto next = state();
  bool changed = false;
  std::vector<NotificationModel> items = next.additionalItems;
  for (auto& item : items) {
    // With id 7 only an unread item 7 passes; without an id every unread item does. Items already
    // read keep their earlier readAt.
    if ((id && item.id != *id) || item.isRead) continue;
    item.isRead = true;
    item.readAt = at;
    changed = true;
  }
  if (!changed) return;
  next.additionalItems = std::move(items);
  setState(std::move(next));
}

const NotifierProvider<NotificationPaginationController> notificationPaginationControllerProvider(
    "notificationPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
