/*
 * Turns repository calls into Results by running them inside ServiceErrorHandler, so that a caller
 * gets a failure value where the repository would throw. The methods share one shape: copy the
 * repository pointer, then pass a lambda that starts the call, which puts an exception thrown at
 * the start inside the handler too. Tasks go through safeCall and streams through safeStream.
 */
#include "feature/referral/data/referral_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives a task without a value the Unit that safeCall<Unit> needs for a success. An exception from
// the work passes through the co_await unchanged and reaches the handler.
QCoro::Task<Unit> unitOf(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<Unit>> ReferralServiceImpl::createSignupReferral(QString code) {
  // The lambda captures this copy and not the service, which is auto-disposed and may be gone
  // while the call is pending; the copy keeps the repository alive until then. The other methods
  // copy it for the same reason.
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [r, code] { return unitOf(r->createSignupReferral(code)); });
}

QCoro::Task<Result<Unit>> ReferralServiceImpl::refresh() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r] { return unitOf(r->refresh()); });
}

QCoro::Task<Result<ReferralPage>> ReferralServiceImpl::loadPage(int page, int pageSize) {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<ReferralPage>(
      [r, page, pageSize] { return r->loadPage(page, pageSize); });
}

QCoro::Task<Result<ReferralPage>> ReferralServiceImpl::getReferrals() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<ReferralPage>([r] { return r->getReferrals(); });
}

Stream<Result<std::vector<ReferralModel>>> ReferralServiceImpl::watchReferrals() {
  // The stream can outlive this service, so its lambda needs its own hold on the repository.
  auto r = repository_;
  return ServiceErrorHandler::safeStream<std::vector<ReferralModel>>([r] { return r->watchReferrals(); });
}

QCoro::Task<Result<bool>> ReferralServiceImpl::hasCachedData() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>([r] { return r->hasCachedData(); });
}

QCoro::Task<Result<ReferralStatModel>> ReferralServiceImpl::getStats() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<ReferralStatModel>([r] { return r->getStats(); });
}

QCoro::Task<Result<Unit>> ReferralServiceImpl::refreshStats() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r] { return unitOf(r->refreshStats()); });
}

Stream<Result<std::optional<ReferralStatModel>>> ReferralServiceImpl::watchStats() {
  auto r = repository_;
  return ServiceErrorHandler::safeStream<std::optional<ReferralStatModel>>([r] { return r->watchStats(); });
}

QCoro::Task<Result<bool>> ReferralServiceImpl::hasStatsCachedData() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>([r] { return r->hasStatsCachedData(); });
}

QCoro::Task<Result<QString>> ReferralServiceImpl::generateDubLink() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<QString>([r] { return r->generateDubLink(); });
}

const Provider<std::shared_ptr<ReferralService>> referralServiceProvider(
    "referralServiceProvider",
    [](Ref ref) -> std::shared_ptr<ReferralService> {
      return std::make_shared<ReferralServiceImpl>(ref.read(referralRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
