#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/referral/data/referral_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The user's referral totals, or none while none are stored. A failed first
// fetch settles on none, not on an error; only a failing watch is an error.
class ReferralStatsController : public AsyncNotifier<std::optional<ReferralStatModel>>,
                                public PresLogger<ReferralStatsController> {
 public:
  QCoro::Task<std::optional<ReferralStatModel>> build() override;
  // Never fails; no toast.
  QCoro::Task<> refresh();

  struct Run;

 private:
  static QCoro::Task<> refreshInBackground(std::shared_ptr<ReferralStatsController> self,
                                           std::shared_ptr<ReferralService> service,
                                           std::shared_ptr<Run> run);
};

extern const AsyncNotifierProvider<ReferralStatsController> referralStatsControllerProvider;

}  // namespace zorva
