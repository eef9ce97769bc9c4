#include "feature/transaction/presentation/transaction_pagination_controller.h"

#include "feature/transaction/data/transaction_service.h"

namespace zorva {

QCoro::Task<> TransactionPaginationController::loadMore() {
  const auto self = this->self<TransactionPaginationController>();
  const TransactionPaginationState before = state();
  if (before.isLoadingMore || !before.hasMore) co_return;
  TransactionPaginationState loading = before;
  loading.isLoadingMore = true;
  setState(loading);
  const std::int64_t next = before.page + 1;
  const int resetsAtStart = resets_;
  auto service = ref().read(transactionServiceProvider);
  const auto result = co_await service->loadPage(static_cast<int>(next));
  if (!mounted() || resets_ != resetsAtStart) co_return;
  TransactionPaginationState now = state();
  now.isLoadingMore = false;
  if (result.isError()) {
    logger().warning("Failed to load more transactions: " + result.failure().toString());
    setState(now);
    co_return;
  }
  now.page = next;
  now.hasMore = result.value().second;
  now.additionalItems = now.additionalItems.appended(result.value().first);
  setState(now);
}

void TransactionPaginationController::reset() {
  ++resets_;
  const TransactionPaginationState& current = state();
  TransactionPaginationState initial;
  if (current.page == TransactionPaginationState::kFirstCoveredPage && current.additionalItems.empty()) {
    initial.additionalItems = current.additionalItems;
  }
  setState(initial);
}

void TransactionPaginationController::syncFirstPageHasMore(bool hasMore) {
  TransactionPaginationState next = state();
  if (next.page != TransactionPaginationState::kFirstCoveredPage) return;
  next.hasMore = hasMore;
  setState(next);
}

const NotifierProvider<TransactionPaginationController> transactionPaginationControllerProvider(
    "transactionPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
