/*
 * Asks the backend to open Stripe checkout and billing-portal sessions and returns the parsed
 * answers. Both calls send a POST through the shared HTTP client, wait for the response, then read
 * its JSON with the response type's own parser.
 */
#include "feature/membership/data/stripe_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<StripeCheckoutUrlResponse> StripeApi::createCheckoutSession(
    CreateCheckoutSessionRequest request) {
  // The local copy keeps the client alive until the answer is read, even if this object is
  // released meanwhile. The request is taken by value for the same reason.
  auto client = client_;
  const auto response = co_await client->fetch(
      jsonRequest("POST", "/api/v1/private/payments/stripe/checkout-sessions", request.toJson()));
  co_return co_await readJson<StripeCheckoutUrlResponse>(response, StripeCheckoutUrlResponse::fromJson);
}

QCoro::Task<StripePortalUrlResponse> StripeApi::createPortalSession() {
  auto client = client_;
  const auto response =
      co_await client->fetch(jsonRequest("POST", "/api/v1/private/payments/stripe/portal-sessions"));
  co_return co_await readJson<StripePortalUrlResponse>(response, StripePortalUrlResponse::fromJson);
}

const Provider<std::shared_ptr<StripeApi>> stripeApiProvider(
    "stripeApiProvider", [](Ref ref) { return std::make_shared<StripeApi>(ref.watch(httpClientProvider)); },
    Lifetime::autoDispose);

}  // namespace zorva
