#pragma once

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/transaction/presentation/transaction_pagination_state.h"
#include "platform/state/notifier.h"

namespace zorva {

// Loads the further pages of 25 of the order list, one at a time.
class TransactionPaginationController : public Notifier<TransactionPaginationState>,
                                        public AppLogger<TransactionPaginationController> {
 public:
  TransactionPaginationState build() override { return {}; }

  // The next page, unless none may exist or one is loading. A failure is
  // logged only; the next call asks for the same page again.
  QCoro::Task<> loadMore();
  // Back to the initial state; a page still in flight is dropped when it
  // arrives. Keeps the same list when no page arrived since the last reset.
  void reset();
  // The first page's has-next flag, taken only while no further page arrived
  // since the last reset.
  void syncFirstPageHasMore(bool hasMore);

 private:
  int resets_ = 0;
};

extern const NotifierProvider<TransactionPaginationController> transactionPaginationControllerProvider;

}  // namespace zorva
