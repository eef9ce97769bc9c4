#include "feature/membership/data/membership_balance_change_repository.h"

#include "core/database/app_database_provider.h"
#include "shared/data/repository_errors.h"

namespace zorva {

QCoro::Task<> MembershipBalanceChangeRepositoryImpl::refresh() {
  logger().debug("Refresh: ignoring cache and time constraints");
  co_await refreshWithLock();
}

QCoro::Task<> MembershipBalanceChangeRepositoryImpl::refreshWithLock() {
  auto guard = co_await lock_.lock();
  co_await fetchAndInsert();
}

QCoro::Task<> MembershipBalanceChangeRepositoryImpl::fetchAndInsert() {
  const int session = session_.take();
  std::vector<MembershipBalanceChangeModel> models;
  bool hasNext = false;
  std::exception_ptr error;
  try {
    const auto page = co_await api_->listMembershipBalanceChangesByUser(PaginationRequest::firstPage());
    models.reserve(page.content().size());
    for (const auto& dto : page.content()) models.push_back(MembershipBalanceChangeModel::fromDto(dto));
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
      dao_.replaceAllBalanceChanges(models);
    }
    metadata_.saveMetadataNow(kDataType, hasNext);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
}

QCoro::Task<BalanceChangePage> MembershipBalanceChangeRepositoryImpl::getBalanceChanges() {
  std::vector<MembershipBalanceChangeModel> cached;
  bool fresh = false;
  std::exception_ptr error;
  try {
    cached = dao_.getBalanceChangesModel();
    fresh = db::PaginationMetadataDao::isFresh(metadata_.getCacheAgeNow(kDataType));
    if (fresh) co_return BalanceChangePage{std::move(cached), metadata_.getHasNextNow(kDataType)};
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwUnexpected(error);

  std::exception_ptr refreshError;
  try {
    co_await refreshWithLock();
    auto rows = dao_.getBalanceChangesModel();
    co_return BalanceChangePage{std::move(rows), metadata_.getHasNextNow(kDataType)};
  } catch (...) {
    refreshError = std::current_exception();
  }
  logger().warning("Failed to refresh, using cached data: " + exceptionText(refreshError));
  try {
    co_return BalanceChangePage{std::move(cached), metadata_.getHasNextNow(kDataType)};
  } catch (...) {
    error = std::current_exception();
  }
  throwUnexpected(error);
}

QCoro::Task<BalanceChangePage> MembershipBalanceChangeRepositoryImpl::loadPage(int page, int size) {
  std::exception_ptr error;
  try {
    const auto answer = co_await api_->listMembershipBalanceChangesByUser(PaginationRequest{page, size});
    std::vector<MembershipBalanceChangeModel> models;
    models.reserve(answer.content().size());
    for (const auto& dto : answer.content()) models.push_back(MembershipBalanceChangeModel::fromDto(dto));
    co_return BalanceChangePage{std::move(models), answer.hasNext};
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<bool> MembershipBalanceChangeRepositoryImpl::hasCachedData() {
  std::exception_ptr error;
  try {
    co_return dao_.hasCachedData();
  } catch (...) {
    error = std::current_exception();
  }
  throwUnexpected(error);
}

const Provider<std::shared_ptr<MembershipBalanceChangeRepository>> membershipBalanceChangeRepositoryProvider(
    "membershipBalanceChangeRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<MembershipBalanceChangeRepository> {
      return std::make_shared<MembershipBalanceChangeRepositoryImpl>(
          ref.read(membershipBalanceChangeApiProvider), ref.read(db::appDatabaseProvider),
          SessionStamp::of(ref.container()));
    });

}  // namespace zorva
