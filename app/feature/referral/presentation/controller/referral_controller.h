#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/paging/first_page_sync.h"
#include "feature/referral/data/referral_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The referral records of the invitation screens: the stored first page
// followed by the further pages loaded in this visit. Loading a further page
// republishes the list; it does not rebuild the controller, so page 1 is not
// fetched again and the has-more flag stays the one of the last page loaded.
class ReferralController : public AsyncNotifier<std::vector<ReferralModel>>,
                           public PresLogger<ReferralController> {
 public:
  QCoro::Task<std::vector<ReferralModel>> build() override;

  // Drops the further pages and refreshes the first page; never fails. In the
  // error state it builds the controller again instead.
  QCoro::Task<> refresh();
  // True once the code was accepted (a failed follow-up refresh only shows a toast).
  QCoro::Task<bool> createSignupReferral(QString code);
  QCoro::Task<std::optional<QString>> generateDubLink();

  struct Run;

 private:
  using Steps = FirstPageSteps<ReferralService, ReferralPage>;
  static Steps firstPageSteps(std::shared_ptr<ReferralController> self,
                              std::shared_ptr<ReferralService> service, std::shared_ptr<Run> run);
  void publish(const Run& run);
  std::shared_ptr<ReferralService> referralService() const;

  std::shared_ptr<Run> run_;
};

extern const AsyncNotifierProvider<ReferralController> referralControllerProvider;

}  // namespace zorva
