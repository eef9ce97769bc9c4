#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/paging/first_page_sync.h"
#include "feature/transaction/data/transaction_service.h"
#include "feature/transaction/presentation/transaction_pagination_controller.h"
#include "platform/state/stream_notifier.h"

namespace zorva {

// The order list: the cached first page (ascending id) followed by the
// further pages in the order received.
//
// The first page is refreshed from the backend on the first build and by
// refresh(); a rebuild for newly loaded further rows only merges them.
class TransactionController : public StreamNotifier<std::vector<TransactionModel>>,
                              public AppLogger<TransactionController> {
 public:
  using List = std::vector<TransactionModel>;

  Stream<List> build() override;
  // Loading (the rows kept) until the table emits; the caller shows a
  // failure, after which the previous rows are data again.
  QCoro::Task<Result<Unit>> refresh();
  QCoro::Task<Result<TransactionModel>> getTransactionById(std::int64_t id);

  struct Run;

 private:
  using Steps = FirstPageSteps<TransactionService, TransactionPage>;
  static QCoro::Task<> loadFirstPage(std::shared_ptr<Run> run);
  static Steps firstPageSteps(const std::shared_ptr<Run>& run);
  static void forward(std::shared_ptr<Run> run);

  bool firstPageRefreshed_ = false;
};

extern const StreamNotifierProvider<TransactionController> transactionControllerProvider;

}  // namespace zorva
