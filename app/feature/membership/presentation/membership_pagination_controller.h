#pragma once

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/paging/further_pages_controller.h"
#include "feature/membership/data/membership_balance_change_repository.h"
#include "feature/membership/presentation/membership_pagination_state.h"

namespace zorva {

// Loads the further pages of 25 of the membership history, one at a time. A
// failed page shows its toast.
class MembershipPaginationController
    : public FurtherPagesController<MembershipPaginationController, MembershipPaginationState>,
      public PresLogger<MembershipPaginationController> {
 private:
  friend class FurtherPagesController;
  QCoro::Task<Result<BalanceChangePage>> fetchFurtherPage(int page);
  void furtherPageFailed(int page, const std::shared_ptr<const Failure>& failure);
};

extern const NotifierProvider<MembershipPaginationController> membershipPaginationControllerProvider;

}  // namespace zorva
