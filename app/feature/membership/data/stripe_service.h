/*
 * Offers checkout and portal sessions to callers as Results, so a failure is a value to inspect
 * and not an exception to catch. The implementation keeps no session: each call asks the
 * repository for a new one.
 */
#pragma once

#include <memory>

#include "core/error/result.h"
#include "feature/membership/data/stripe_repository.h"

namespace zorva {

// The payment sessions as Results; never throws.
class StripeService {
 public:
  virtual ~StripeService() = default;
  // On success the Result holds the checkout address, which must stay out of the logs.
  virtual QCoro::Task<Result<StripeCheckoutUrlResponse>> createCheckoutSession(MembershipTypeName type,
                                                                               bool subscription) = 0;
  virtual QCoro::Task<Result<StripePortalUrlResponse>> createPortalSession() = 0;
};

class StripeServiceImpl : public StripeService {
 public:
  explicit StripeServiceImpl(std::shared_ptr<StripeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<StripeCheckoutUrlResponse>> createCheckoutSession(MembershipTypeName type,
                                                                       bool subscription) override;
  QCoro::Task<Result<StripePortalUrlResponse>> createPortalSession() override;

 private:
  // Shared so that a call in progress can keep its own copy after this object is gone.
  std::shared_ptr<StripeRepository> repository_;
};

extern const Provider<std::shared_ptr<StripeService>> stripeServiceProvider;

}  // namespace zorva
