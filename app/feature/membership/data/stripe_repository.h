/*
 * Declares the layer between the payment API and the service, where API errors become
 * FailureException. Callers see the abstract class through the provider, and the implementation
 * adds logging around the shared API object.
 */
#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/membership/data/stripe_api.h"
#include "platform/state/provider.h"

namespace zorva {

// Creates payment sessions at the backend. Throws FailureException.
class StripeRepository {
 public:
  virtual ~StripeRepository() = default;
  // Both arguments go to the backend as given; no check of the type is made on the way.
  virtual QCoro::Task<StripeCheckoutUrlResponse> createCheckoutSession(MembershipTypeName type,
                                                                       bool subscription) = 0;
  virtual QCoro::Task<StripePortalUrlResponse> createPortalSession() = 0;
};

// The session addresses are never logged: they open a payment page.
class StripeRepositoryImpl : public StripeRepository, public InfraLogger<StripeRepositoryImpl> {
 public:
  explicit StripeRepositoryImpl(std::shared_ptr<StripeApi> api) : api_(std::move(api)) {}
  QCoro::Task<StripeCheckoutUrlResponse> createCheckoutSession(MembershipTypeName type,
                                                               bool subscription) override;
  // As a member coroutine it works through a bare this pointer, so the repository must live until
  // the call ends. StripeServiceImpl holds a copy of its pointer for that.
  QCoro::Task<StripePortalUrlResponse> createPortalSession() override;

 private:
  std::shared_ptr<StripeApi> api_;
};

extern const Provider<std::shared_ptr<StripeRepository>> stripeRepositoryProvider;

}  // namespace zorva
