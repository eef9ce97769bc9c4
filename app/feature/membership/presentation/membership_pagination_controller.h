#pragma once

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/membership/presentation/membership_pagination_state.h"
#include "platform/state/notifier.h"

namespace zorva {

// Loads the further pages of 25 of the membership history, one at a time.
class MembershipPaginationController : public Notifier<MembershipPaginationState>,
                                       public PresLogger<MembershipPaginationController> {
 public:
  MembershipPaginationState build() override { return {}; }

  // The next page, unless none may exist or one is loading. A failure shows
  // its toast; the next call asks for the same page again.
  QCoro::Task<> loadMore();
  // Back to the initial state. A page still in flight is dropped when it
  // arrives. Keeps the same list when no page arrived since the last reset,
  // so that watchers of the list do not rebuild for nothing.
  void reset();
  // The first page's has-next flag. Taken only while no further page arrived
  // since the last reset: after one, that page's own flag is the answer.
  void syncFirstPageHasMore(bool hasMore);

 private:
  int resets_ = 0;
};

extern const NotifierProvider<MembershipPaginationController> membershipPaginationControllerProvider;

}  // namespace zorva
