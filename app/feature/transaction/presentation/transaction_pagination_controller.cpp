/*
 * Supplies the two order-specific steps of the shared paging base class: fetching a page through
 * the transaction service and logging a page that failed. Page counting and list state are not
 * handled here.
 */
#include "feature/transaction/presentation/transaction_pagination_controller.h"

#include "feature/transaction/data/transaction_service.h"

namespace zorva {

QCoro::Task<Result<TransactionPage>> TransactionPaginationController::fetchFurtherPage(int page) {
  auto service = ref().read(transactionServiceProvider);
  co_return co_await service->loadPage(page);
}

// The page number is ignored, so the log does not tell which page failed.
void TransactionPaginationController::furtherPageFailed(int, const std::shared_ptr<const Failure>& failure) {
  logger().warning("Failed to load more transactions: " + failure->toString());
}

const NotifierProvider<TransactionPaginationController> transactionPaginationControllerProvider(
    "transactionPaginationControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
