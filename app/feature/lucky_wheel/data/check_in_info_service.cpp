/*
 * Runs the repository's check-in operations through a common error handler, so that callers
 * receive a Result where the repository would throw. Each call starts its repository task inside
 * the handler's callback.
 */
#include "feature/lucky_wheel/data/check_in_info_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives a task without a value a Unit to return, so safeCall can wrap it like the others. An
// exception from work passes through the co_await and reaches the handler.
QCoro::Task<Unit> unitAfter(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<CheckInModel>> CheckInInfoServiceImpl::checkIn() {
  // The copy lives in the coroutine frame and keeps the repository alive even if the service is
  // destroyed while the call is suspended.
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<CheckInModel>([r] { return r->checkIn(); });
}

QCoro::Task<Result<CheckInModel>> CheckInInfoServiceImpl::lottery() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<CheckInModel>([r] { return r->lottery(); });
}

QCoro::Task<Result<CheckInHistoryModel>> CheckInInfoServiceImpl::getCheckInHistory() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<CheckInHistoryModel>(
      [r] { return r->getCheckInHistory(); });
}

QCoro::Task<Result<Unit>> CheckInInfoServiceImpl::refreshHistory() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r] { return unitAfter(r->refreshHistory()); });
}

const Provider<std::shared_ptr<CheckInInfoService>> checkInInfoServiceProvider(
    "checkInInfoServiceProvider",
    [](Ref ref) -> std::shared_ptr<CheckInInfoService> {
      return std::make_shared<CheckInInfoServiceImpl>(ref.watch(checkInRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
