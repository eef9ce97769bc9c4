#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "feature/membership/data/stripe_dtos.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The payment-session endpoints. Throws rest::RestException for a failed
// exchange and std::invalid_argument for an unreadable answer.
class StripeApi {
 public:
  explicit StripeApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~StripeApi() = default;
  virtual QCoro::Task<StripeCheckoutUrlResponse> createCheckoutSession(CreateCheckoutSessionRequest request);
  // Sends no body.
  virtual QCoro::Task<StripePortalUrlResponse> createPortalSession();

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<StripeApi>> stripeApiProvider;

}  // namespace zorva
