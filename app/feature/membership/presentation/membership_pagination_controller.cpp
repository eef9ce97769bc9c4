#include "feature/membership/presentation/membership_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/membership/data/membership_balance_change_service.h"

namespace zorva {

QCoro::Task<> MembershipPaginationController::loadMore() {
  const auto self = this->self<MembershipPaginationController>();
  const MembershipPaginationState before = state();
  if (!before.hasMore || before.isLoadingMore) co_return;
  MembershipPaginationState loading = before;
  loading.isLoadingMore = true;
  setState(loading);
  const int next = before.page + 1;
  const int resetsAtStart = resets_;
  auto service = ref().read(membershipBalanceChangeServiceProvider);
  const auto result = co_await service->loadPage(next, MembershipPaginationState::kPageSize);
  if (!mounted() || resets_ != resetsAtStart) co_return;
  MembershipPaginationState now = state();
  now.isLoadingMore = false;
  if (result.isError()) {
    setState(now);
    showFailureToast(result.failure(), *ref().read(translationsProvider));
    co_return;
  }
  now.page = next;
  now.hasMore = result.value().second;
  now.additionalItems = now.additionalItems.appended(result.value().first);
  setState(now);
}

void MembershipPaginationController::reset() {
  ++resets_;
  const MembershipPaginationState& current = state();
  MembershipPaginationState initial;
  if (current.page == MembershipPaginationState::kFirstCoveredPage && current.additionalItems.empty()) {
    initial.additionalItems = current.additionalItems;
  }
  setState(initial);
}

void MembershipPaginationController::syncFirstPageHasMore(bool hasMore) {
  MembershipPaginationState next = state();
  if (next.page != MembershipPaginationState::kFirstCoveredPage) return;
  next.hasMore = hasMore;
  setState(next);
}

const NotifierProvider<MembershipPaginationController> membershipPaginationControllerProvider(
    "membershipPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
