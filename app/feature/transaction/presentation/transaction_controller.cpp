/*
 * Streams the order list: the stored first page followed by the further rows held in the
 * pagination state. Each build() collects what it needs in a Run and returns that Run's stream.
 * The first build loads page one through openFirstPage() before forward() attaches the table;
 * later builds attach it at once. refresh() calls the service directly and leaves it to the
 * table's next emission to end the loading state.
 */
#include "feature/transaction/presentation/transaction_controller.h"

#include "core/paging/first_page_sync.h"
#include "platform/async/detached_task.h"

namespace zorva {

// State of one build, shared by the detached load and the table listener. The controller is held
// weakly, so a Run that outlives its build does not keep the controller alive.
struct TransactionController::Run {
  std::shared_ptr<const bool> superseded;
  std::weak_ptr<TransactionController> self;
  std::shared_ptr<TransactionService> service;
  std::shared_ptr<TransactionPaginationController> pagination;
  IdentityList<TransactionModel> further;
  // Buffers what arrives before the state holder listens.
  StreamController<List> out{StreamKind::single};
  Subscription table;
};

Stream<TransactionController::List> TransactionController::build() {
  const Ref r = ref();
  auto run = std::make_shared<Run>();
  run->superseded = superseded();
  run->self = this->self<TransactionController>();
  run->service = r.read(transactionServiceProvider);
  // Only the item list is selected, so a change of `page` or `isLoadingMore` alone does not
  // rebuild the order list.
  run->further = r.watch(transactionPaginationControllerProvider.select(
      [](const TransactionPaginationState& s) { return s.additionalItems; }));
  run->pagination = r.read(transactionPaginationControllerProvider.notifier());
  r.onDispose([run] { run->table.cancel(); });

  if (firstPageRefreshed_) {
    forward(run);
  } else {
    // Set before the task starts, so a rebuild during the load takes the branch above and sends no
    // second request.
    firstPageRefreshed_ = true;
    startTask("transaction_controller: loadFirstPage", loadFirstPage(run));
  }
  return run->out.stream();
}

QCoro::Task<> TransactionController::loadFirstPage(std::shared_ptr<Run> run) {
  if (co_await openFirstPage(firstPageSteps(run), EnterRefreshFailure::showStored)) forward(run);
}

TransactionController::Steps TransactionController::firstPageSteps(const std::shared_ptr<Run>& run) {
  Steps steps;
  steps.service = run->service;
  steps.readFirstPage = &TransactionService::getTransactions;
  steps.readName = "getTransactions";
  steps.gone = [superseded = run->superseded] { return *superseded; };
  steps.takeHasMore = [pagination = run->pagination](bool hasMore) {
    // The pagination provider is disposed automatically and may be gone by the time the response
    // arrives.
    if (pagination->mounted()) pagination->syncFirstPageHasMore(hasMore);
  };
  steps.log = logThrough(run->self, FailureInLog::inText);
  return steps;
}

void TransactionController::forward(std::shared_ptr<Run> run) {
  // The Run owns the subscription and the subscription owns this listener; a strong capture would
  // form a cycle that is never freed.
  std::weak_ptr<Run> weak = run;
  run->table = run->service->watchTransactions().listen(
      [weak](const Result<List>& item) {
        auto run = weak.lock();
        if (!run || *run->superseded) return;
        if (item.isError()) {
          if (auto self = run->self.lock())
            self->logger().warning("Error in transactions stream: " + item.failure().toString());
          run->out.addError(FailureException(item.failureOrNull()));
          run->out.close();
          return;
        }
        List all;
        // Plain concatenation without removing duplicates: 50 stored and 25 further rows give 75.
        all.reserve(item.value().size() + run->further.size());
        all.insert(all.end(), item.value().begin(), item.value().end());
        all.insert(all.end(), run->further.begin(), run->further.end());
        run->out.add(std::move(all));
      },
      {}, {});
}

QCoro::Task<Result<Unit>> TransactionController::refresh() {
  // Holds the controller across the await, since the lines after it use its state.
  const auto self = this->self<TransactionController>();
  setLoadingKeepingData();
  auto service = ref().read(transactionServiceProvider);
  const auto result = co_await service->refresh();
  if (result.isError() && mounted()) {
    // The table did not change, so no emission ends the loading state.
    const auto now = state();
    // An emission during the await has already ended the loading state, and its newer rows must
    // not be replaced.
    if (now.isLoading() && now.hasValue()) setState(AsyncValue<List>::data(*now.valueOrNull()));
  }
  co_return result;
}

QCoro::Task<Result<TransactionModel>> TransactionController::getTransactionById(std::int64_t id) {
  const auto self = this->self<TransactionController>();
  auto service = ref().read(transactionServiceProvider);
  co_return co_await service->getTransactionById(id);
}

const StreamNotifierProvider<TransactionController> transactionControllerProvider(
    "transactionControllerProvider");

}  // namespace zorva
