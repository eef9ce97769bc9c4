#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/referral/data/referral_repository.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// The referral repository's outcomes as Results; never throws. The sign-up
// flow calls createSignupReferral right after a new account signed in.
class ReferralService {
 public:
  virtual ~ReferralService() = default;
  // POST /api/v1/private/referral-codes/redemptions {"referredByCode": code},
  // then the throttled first-page refresh.
  virtual QCoro::Task<Result<Unit>> createSignupReferral(QString code) = 0;
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  virtual QCoro::Task<Result<ReferralPage>> loadPage(int page, int pageSize) = 0;
  virtual QCoro::Task<Result<ReferralPage>> getReferrals() = 0;
  // Each list as a success; the first error once, then the end.
  virtual Stream<Result<std::vector<ReferralModel>>> watchReferrals() = 0;
  virtual QCoro::Task<Result<bool>> hasCachedData() = 0;
  virtual QCoro::Task<Result<ReferralStatModel>> getStats() = 0;
  virtual QCoro::Task<Result<Unit>> refreshStats() = 0;
  virtual Stream<Result<std::optional<ReferralStatModel>>> watchStats() = 0;
  virtual QCoro::Task<Result<bool>> hasStatsCachedData() = 0;
  virtual QCoro::Task<Result<QString>> generateDubLink() = 0;
};

class ReferralServiceImpl : public ReferralService {
 public:
  explicit ReferralServiceImpl(std::shared_ptr<ReferralRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<Result<Unit>> createSignupReferral(QString code) override;
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<ReferralPage>> loadPage(int page, int pageSize) override;
  QCoro::Task<Result<ReferralPage>> getReferrals() override;
  Stream<Result<std::vector<ReferralModel>>> watchReferrals() override;
  QCoro::Task<Result<bool>> hasCachedData() override;
  QCoro::Task<Result<ReferralStatModel>> getStats() override;
  QCoro::Task<Result<Unit>> refreshStats() override;
  Stream<Result<std::optional<ReferralStatModel>>> watchStats() override;
  QCoro::Task<Result<bool>> hasStatsCachedData() override;
  QCoro::Task<Result<QString>> generateDubLink() override;

 private:
  std::shared_ptr<ReferralRepository> repository_;
};

// Auto-disposed; every instance wraps the one repository of the run.
extern const Provider<std::shared_ptr<ReferralService>> referralServiceProvider;

}  // namespace zorva
