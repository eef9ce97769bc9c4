/*
 * Passes the two payment-session calls to the repository through ServiceErrorHandler, which turns
 * a thrown failure into a Result.
 */
#include "feature/membership/data/stripe_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {

QCoro::Task<Result<StripeCheckoutUrlResponse>> StripeServiceImpl::createCheckoutSession(
    MembershipTypeName type, bool subscription) {
  // Holds the repository for the whole call, since the service may be released while the backend
  // is still answering. The lambda copies the arguments too, so it refers to nothing in this
  // object.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<StripeCheckoutUrlResponse>(
      [repository, type, subscription] { return repository->createCheckoutSession(type, subscription); });
}

QCoro::Task<Result<StripePortalUrlResponse>> StripeServiceImpl::createPortalSession() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<StripePortalUrlResponse>(
      [repository] { return repository->createPortalSession(); });
}

const Provider<std::shared_ptr<StripeService>> stripeServiceProvider(
    "stripeServiceProvider",
    [](Ref ref) -> std::shared_ptr<StripeService> {
      return std::make_shared<StripeServiceImpl>(ref.watch(stripeRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
