/*
 * Forwards each call to the repository through ServiceErrorHandler, so that a thrown failure
 * reaches the caller as a Result. Single answers go through safeCall and the watched rows through
 * safeStream. Each method first copies the shared repository pointer, which keeps the repository
 * alive while the work is under way.
 */
#include "feature/membership/data/membership_balance_change_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives the valueless refresh a Unit to return, so that it fits safeCall. The pointer is taken by
// value because the coroutine needs it across the await.
QCoro::Task<Unit> balanceChangeRefreshDone(std::shared_ptr<MembershipBalanceChangeRepository> repository) {
  co_await repository->refresh();
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<Unit>> MembershipBalanceChangeServiceImpl::refresh() {
  // The coroutine itself holds only a bare this pointer. With the local copy, the repository
  // survives even if the service is released before the refresh ends.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return balanceChangeRefreshDone(repository); });
}

QCoro::Task<Result<BalanceChangePage>> MembershipBalanceChangeServiceImpl::getBalanceChanges() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<BalanceChangePage>(
      [repository] { return repository->getBalanceChanges(); });
}

QCoro::Task<Result<BalanceChangePage>> MembershipBalanceChangeServiceImpl::loadPage(int page, int size) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<BalanceChangePage>(
      [repository, page, size] { return repository->loadPage(page, size); });
}

QCoro::Task<Result<bool>> MembershipBalanceChangeServiceImpl::hasCachedData() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>(
      [repository] { return repository->hasCachedData(); });
}

// Not a coroutine: the stream is returned at once, and the lambda carries its own share of the
// repository.
Stream<Result<std::vector<MembershipBalanceChangeModel>>>
MembershipBalanceChangeServiceImpl::watchBalanceChanges() {
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<MembershipBalanceChangeModel>>(
      [repository] { return repository->watchBalanceChanges(); });
}

const Provider<std::shared_ptr<MembershipBalanceChangeService>> membershipBalanceChangeServiceProvider(
    "membershipBalanceChangeServiceProvider",
    [](Ref ref) -> std::shared_ptr<MembershipBalanceChangeService> {
      return std::make_shared<MembershipBalanceChangeServiceImpl>(
          ref.read(membershipBalanceChangeRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
