/*
 * Supplies the two steps that the paging base class leaves to this feature, the request for a page
 * and the report of a failure.
 */
#include "feature/membership/presentation/membership_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/membership/data/membership_balance_change_service.h"

namespace zorva {

// Pages count from 1, so page 3 asks for records 51 to 75.
QCoro::Task<Result<BalanceChangePage>> MembershipPaginationController::fetchFurtherPage(int page) {
  auto service = ref().read(membershipBalanceChangeServiceProvider);
  co_return co_await service->loadPage(page, MembershipPaginationState::kPageSize);
}

// The failure is dereferenced, so it must not be null.
void MembershipPaginationController::furtherPageFailed(int, const std::shared_ptr<const Failure>& failure) {
  showFailureToast(*failure, *ref().read(translationsProvider));
}

const NotifierProvider<MembershipPaginationController> membershipPaginationControllerProvider(
    "membershipPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
