#pragma once

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/paging/further_pages_controller.h"
#include "feature/referral/data/referral_repository.h"
#include "feature/referral/presentation/controller/referral_pagination_state.h"

namespace zorva {

// Loads further pages of 25 on demand and keeps them for this visit of the
// invitation screens. No further page can be asked for until the first
// page's has-next flag was read back (syncFirstPageHasMore).
class ReferralPaginationController
    : public FurtherPagesController<ReferralPaginationController, ReferralPaginationState>,
      public PresLogger<ReferralPaginationController> {
 public:
  static constexpr int pageSize = 25;

  ReferralPaginationState current() const { return state(); }

 private:
  friend class FurtherPagesController;
  QCoro::Task<Result<ReferralPage>> fetchFurtherPage(int page);
  // Logged and shown as a toast.
  void furtherPageFailed(int page, const std::shared_ptr<const Failure>& failure);
};

extern const NotifierProvider<ReferralPaginationController> referralPaginationControllerProvider;

}  // namespace zorva
