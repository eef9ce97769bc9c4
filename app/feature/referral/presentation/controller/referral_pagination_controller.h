#pragma once

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/referral/presentation/controller/referral_pagination_state.h"
#include "platform/state/notifier.h"

namespace zorva {

// Loads further pages of 25 on demand and keeps them for this visit of the
// invitation screens. No further page can be asked for until the first
// page's has-next flag was read back (syncFirstPageHasMore).
class ReferralPaginationController : public Notifier<ReferralPaginationState>,
                                     public PresLogger<ReferralPaginationController> {
 public:
  static constexpr int pageSize = 25;

  ReferralPaginationState build() override { return {}; }
  void reset() {
    ++generation_;
    setState({});
  }
  // Does nothing while a page loads or when no further page is known; never fails.
  QCoro::Task<> loadMore();
  void syncFirstPageHasMore(bool hasMore);

  ReferralPaginationState current() const { return state(); }

 private:
  // A page that arrives after a reset belongs to the dropped list.
  int generation_ = 0;
};

extern const NotifierProvider<ReferralPaginationController> referralPaginationControllerProvider;

}  // namespace zorva
