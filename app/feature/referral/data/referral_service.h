#pragma once

// Minimal: the redemption of an invite code right after sign-up. The rewards
// feature owns the referral records and replaces this with its full service.

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

class ReferralService {
 public:
  explicit ReferralService(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~ReferralService() = default;
  // POST /api/v1/private/referral-codes/redemptions {"referredByCode": code}.
  virtual QCoro::Task<Result<Unit>> createSignupReferral(QString code);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<ReferralService>> referralServiceProvider;

}  // namespace zorva
