/*
 * Runs the two session calls against the API and turns whatever they throw into the repository's
 * own failure. Each call logs its start, awaits the answer inside a try block, raises the failure
 * after it, and logs success last.
 */
#include "feature/membership/data/stripe_repository.h"

#include "core/data/repository_errors.h"

namespace zorva {

QCoro::Task<StripeCheckoutUrlResponse> StripeRepositoryImpl::createCheckoutSession(MembershipTypeName type,
                                                                                   bool subscription) {
  logger().debug("Creating checkout session: type=" + enumText(type) +
                 ", subscription=" + (subscription ? "true" : "false"));
  // Declared outside the try block because the answer is used after it; it stays empty when the
  // call throws.
  std::optional<StripeCheckoutUrlResponse> response;
  std::exception_ptr error;
  try {
    response.emplace(co_await api_->createCheckoutSession(CreateCheckoutSessionRequest{type, subscription}));
  } catch (...) {
    // Only kept here, so that the translation runs once the handler has been left.
    error = std::current_exception();
  }
  // Must not return when there is an error: the response is then empty and may not be dereferenced
  // below.
  if (error) throwRepositoryFailure(error);
  logger().debug("Checkout session created");
  co_return *response;
}

QCoro::Task<StripePortalUrlResponse> StripeRepositoryImpl::createPortalSession() {
  logger().debug("Creating customer portal session");
  std::optional<StripePortalUrlResponse> response;
  std::exception_ptr error;
  try {
    response.emplace(co_await api_->createPortalSession());
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
  logger().debug("Portal session created");
  co_return *response;
}

const Provider<std::shared_ptr<StripeRepository>> stripeRepositoryProvider(
    "stripeRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<StripeRepository> {
      return std::make_shared<StripeRepositoryImpl>(ref.watch(stripeApiProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
