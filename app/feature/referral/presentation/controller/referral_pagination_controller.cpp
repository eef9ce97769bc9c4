/*
 * Supplies the two steps that the FurtherPagesController base leaves to this class: fetching a
 * page through the referral service and reporting a failed one.
 */
#include "feature/referral/presentation/controller/referral_pagination_controller.h"

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/referral/data/referral_service.h"
#include "gen/translations.h"

namespace zorva {

// The fixed pageSize of 25 keeps page numbers in line with the stored first page: page 3 means
// records 51 to 75.
QCoro::Task<Result<ReferralPage>> ReferralPaginationController::fetchFurtherPage(int page) {
  auto service = ref().read(referralServiceProvider);
  co_return co_await service->loadPage(page, pageSize);
}

void ReferralPaginationController::furtherPageFailed(int page,
                                                     const std::shared_ptr<const Failure>& failure) {
  logger().error("Failed to load more referrals (page " + QString::number(page) + "): ", failure);
  showFailureToast(*failure, *ref().read(translationsProvider));
}

const NotifierProvider<ReferralPaginationController> referralPaginationControllerProvider(
    "referralPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
