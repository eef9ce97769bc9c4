#include "feature/referral/presentation/controller/referral_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/referral/data/referral_service.h"
#include "gen/translations.h"

namespace zorva {

QCoro::Task<> ReferralPaginationController::loadMore() {
  const auto self = this->self<ReferralPaginationController>();
  const ReferralPaginationState before = state();
  if (before.isLoadingMore || !before.hasMore) co_return;
  auto loading = before;
  loading.isLoadingMore = true;
  setState(loading);
  const int next = before.page + 1;
  const int generation = generation_;
  auto service = ref().read(referralServiceProvider);
  const auto result = co_await service->loadPage(next, pageSize);
  if (!mounted() || generation != generation_) co_return;
  auto after = state();
  after.isLoadingMore = false;
  if (result.isSuccess()) {
    const auto& [records, hasNext] = result.value();
    after.page = next;
    after.hasMore = hasNext;
    std::vector<ReferralModel> items = after.additionalItems;
    items.insert(items.end(), records.begin(), records.end());
    after.additionalItems = std::move(items);
    setState(std::move(after));
    co_return;
  }
  logger().error("Failed to load more referrals (page " + QString::number(next) + "): ",
                 result.failureOrNull());
  setState(std::move(after));
  showFailureToast(result.failure(), *ref().read(translationsProvider));
}

void ReferralPaginationController::syncFirstPageHasMore(bool hasMore) {
  auto next = state();
  next.hasMore = hasMore;
  setState(std::move(next));
}

const NotifierProvider<ReferralPaginationController> referralPaginationControllerProvider(
    "referralPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
