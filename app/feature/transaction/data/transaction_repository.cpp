/*
 * Supplies the network side of the order repository and its provider. fetchPage gets one page from
 * the backend for the CachedFirstPage base, while getTransactionById asks the local table first
 * and the backend second.
 */
#include "feature/transaction/data/transaction_repository.h"

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"

namespace zorva {
namespace {

// Keeps the backend's order and any duplicates.
std::vector<TransactionModel> transactionModelsOf(const PageDto<TransactionDto>& page) {
  std::vector<TransactionModel> out;
  out.reserve(page.content().size());
  for (const auto& dto : page.content()) out.push_back(TransactionModel::fromTransactionDto(dto));
  return out;
}

}  // namespace

// Catches nothing itself, so an error from the API passes on to the caller.
QCoro::Task<TransactionPage> TransactionRepositoryImpl::fetchPage(int page, int size) {
  const auto answer = co_await api_->listTransactionsByUser(PaginationRequest{page, size});
  co_return TransactionPage{transactionModelsOf(answer), answer.hasNext};
}

QCoro::Task<TransactionModel> TransactionRepositoryImpl::getTransactionById(std::int64_t id) {
  std::exception_ptr error;
  try {
    if (auto stored = dao_.getTransactionById(id)) co_return *stored;
    const auto dto = co_await api_->getTransactionById(id);
    co_return TransactionModel::fromTransactionDto(dto);
  } catch (...) {
    error = std::current_exception();
  }
  // Reached only after a failure, since both successful paths return inside the try. This call
  // must not return, because the coroutine has no value to give after it.
  throwRepositoryFailure(error);
}

// The session stamp is taken once, when the repository is created.
const Provider<std::shared_ptr<TransactionRepository>> transactionRepositoryProvider(
    "transactionRepositoryProvider", [](Ref ref) -> std::shared_ptr<TransactionRepository> {
      return std::make_shared<TransactionRepositoryImpl>(ref.read(transactionApiProvider),
                                                         ref.read(db::appDatabaseProvider),
                                                         SessionStamp::of(ref.container()));
    });

}  // namespace zorva
