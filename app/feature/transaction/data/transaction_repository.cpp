#include "feature/transaction/data/transaction_repository.h"

#include "core/database/app_database_provider.h"
#include "shared/data/repository_errors.h"

namespace zorva {
namespace {

std::vector<TransactionModel> transactionModelsOf(const PageDto<TransactionDto>& page) {
  std::vector<TransactionModel> out;
  out.reserve(page.content().size());
  for (const auto& dto : page.content()) out.push_back(TransactionModel::fromTransactionDto(dto));
  return out;
}

}  // namespace

QCoro::Task<> TransactionRepositoryImpl::refresh() { co_await refreshWithLock(); }

QCoro::Task<> TransactionRepositoryImpl::refreshWithLock() {
  auto guard = co_await lock_.lock();
  co_await fetchAndInsert();
}

QCoro::Task<> TransactionRepositoryImpl::fetchAndInsert() {
  const int session = session_.take();
  std::vector<TransactionModel> models;
  bool hasNext = false;
  std::exception_ptr error;
  try {
    const auto page = co_await api_->listTransactionsByUser(PaginationRequest::firstPage());
    models = transactionModelsOf(page);
    hasNext = page.hasNext;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
  if (!session_.isCurrent(session)) {
    logger().debug("Discarded a first page from an ended session");
    co_return;
  }
  try {
    if (models.empty()) {
      dao_.deleteAll();
    } else {
      dao_.saveTransactions(models);
    }
    metadata_.saveMetadataNow(kDataType, hasNext);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
}

QCoro::Task<TransactionPage> TransactionRepositoryImpl::getTransactions() {
  bool fresh = false;
  std::exception_ptr error;
  try {
    auto rows = dao_.getTransactionsModel();
    fresh = db::PaginationMetadataDao::isFresh(metadata_.getCacheAgeNow(kDataType));
    if (fresh) co_return TransactionPage{std::move(rows), metadata_.getHasNextNow(kDataType)};
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwUnexpected(error);
  // A failed refresh is thrown: the stale rows are not served in its place.
  co_await refreshWithLock();
  try {
    auto rows = dao_.getTransactionsModel();
    co_return TransactionPage{std::move(rows), metadata_.getHasNextNow(kDataType)};
  } catch (...) {
    error = std::current_exception();
  }
  throwUnexpected(error);
}

QCoro::Task<TransactionPage> TransactionRepositoryImpl::loadPage(int page, int size) {
  std::exception_ptr error;
  try {
    const auto answer = co_await api_->listTransactionsByUser(PaginationRequest{page, size});
    co_return TransactionPage{transactionModelsOf(answer), answer.hasNext};
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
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
  throwRepositoryFailure(error);
}

QCoro::Task<bool> TransactionRepositoryImpl::hasCachedData() {
  std::exception_ptr error;
  try {
    co_return dao_.hasCachedData();
  } catch (...) {
    error = std::current_exception();
  }
  throwUnexpected(error);
}

const Provider<std::shared_ptr<TransactionRepository>> transactionRepositoryProvider(
    "transactionRepositoryProvider", [](Ref ref) -> std::shared_ptr<TransactionRepository> {
      return std::make_shared<TransactionRepositoryImpl>(ref.read(transactionApiProvider),
                                                         ref.read(db::appDatabaseProvider),
                                                         SessionStamp::of(ref.container()));
    });

}  // namespace zorva
