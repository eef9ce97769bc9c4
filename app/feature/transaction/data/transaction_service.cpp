/*
 * Wraps each repository operation in ServiceErrorHandler, so that callers get a Result instead of
 * an exception. The methods share one pattern: copy the repository pointer, then hand over a
 * lambda that starts the operation.
 */
#include "feature/transaction/data/transaction_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives the valueless refresh a Unit to return, as safeCall needs a value type for its Result. The
// pointer is taken by value, so the coroutine keeps the repository alive until the refresh ends.
QCoro::Task<Unit> transactionRefreshDone(std::shared_ptr<TransactionRepository> repository) {
  co_await repository->refresh();
  co_return Unit{};
}

}  // namespace

Stream<Result<std::vector<TransactionModel>>> TransactionServiceImpl::watchTransactions() {
  // This method is no coroutine and its local ends on return, so it is the lambda's own copy that
  // holds the repository.
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<TransactionModel>>(
      [repository] { return repository->watchTransactions(); });
}

QCoro::Task<Result<Unit>> TransactionServiceImpl::refresh() {
  // The copy lives in the coroutine's frame, so the repository outlasts the await even if this
  // service is destroyed meanwhile. The other coroutines below rely on the same thing.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return transactionRefreshDone(repository); });
}

QCoro::Task<Result<TransactionPage>> TransactionServiceImpl::getTransactions() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<TransactionPage>(
      [repository] { return repository->getTransactions(); });
}

QCoro::Task<Result<TransactionPage>> TransactionServiceImpl::loadPage(int page) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<TransactionPage>(
      [repository, page] { return repository->loadPage(page, kFurtherPageSize); });
}

QCoro::Task<Result<TransactionModel>> TransactionServiceImpl::getTransactionById(std::int64_t id) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<TransactionModel>(
      [repository, id] { return repository->getTransactionById(id); });
}

QCoro::Task<Result<bool>> TransactionServiceImpl::hasCachedData() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>(
      [repository] { return repository->hasCachedData(); });
}

// The service has no state besides the shared repository pointer, so disposing of it and making it
// again loses nothing.
const Provider<std::shared_ptr<TransactionService>> transactionServiceProvider(
    "transactionServiceProvider",
    [](Ref ref) -> std::shared_ptr<TransactionService> {
      return std::make_shared<TransactionServiceImpl>(ref.read(transactionRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
