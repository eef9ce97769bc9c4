#pragma once

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/paging/further_pages_controller.h"
#include "feature/transaction/data/transaction_repository.h"
#include "feature/transaction/presentation/transaction_pagination_state.h"

namespace zorva {

// Loads the further pages of 25 of the order list, one at a time. A failed
// page is logged only.
class TransactionPaginationController
    : public FurtherPagesController<TransactionPaginationController, TransactionPaginationState>,
      public AppLogger<TransactionPaginationController> {
 private:
  friend class FurtherPagesController;
  QCoro::Task<Result<TransactionPage>> fetchFurtherPage(int page);
  void furtherPageFailed(int page, const std::shared_ptr<const Failure>& failure);
};

extern const NotifierProvider<TransactionPaginationController> transactionPaginationControllerProvider;

}  // namespace zorva
