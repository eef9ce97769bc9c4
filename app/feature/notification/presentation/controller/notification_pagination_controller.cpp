#include "feature/notification/presentation/controller/notification_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/notification/application/notification_service.h"
#include "gen/translations.h"

namespace zorva {

QCoro::Task<> NotificationPaginationController::loadMore() {
  const auto self = this->self<NotificationPaginationController>();
  const NotificationPaginationState before = state();
  if (before.isLoadingMore || !before.hasMore) co_return;
  auto loading = before;
  loading.isLoadingMore = true;
  setState(loading);
  const int next = before.page + 1;
  const int generation = generation_;
  auto service = ref().read(notification::notificationServiceProvider);
  const auto result = co_await service->loadPage(next);
  if (!mounted() || generation != generation_) co_return;
  auto after = state();
  after.isLoadingMore = false;
  if (result.isSuccess()) {
    const auto& [items, hasNext] = result.value();
    after.page = next;
    after.hasMore = hasNext;
    std::vector<NotificationModel> joined = after.additionalItems;
    joined.insert(joined.end(), items.begin(), items.end());
    after.additionalItems = std::move(joined);
    setState(std::move(after));
    co_return;
  }
  logger().error("Load more failed: ", result.failureOrNull());
  setState(std::move(after));
  showFailureToast(result.failure(), *ref().read(translationsProvider));
}

void NotificationPaginationController::syncFirstPageHasMore(bool hasMore) {
  auto next = state();
  if (next.page != 2) return;
  next.hasMore = hasMore;
  setState(std::move(next));
}

void NotificationPaginationController::markReadInMemory(std::optional<std::int64_t> id, const QDateTime& at) {
  auto next = state();
  bool changed = false;
  std::vector<NotificationModel> items = next.additionalItems;
  for (auto& item : items) {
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
