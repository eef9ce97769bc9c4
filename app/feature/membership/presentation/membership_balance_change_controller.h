#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/model/enums.h"
#include "core/paging/first_page_sync.h"
#include "feature/membership/data/membership_balance_change_service.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "platform/state/stream_notifier.h"

namespace zorva {

// The membership history to show: the cached first page (ascending id)
// followed by the further pages in load order, filtered by the selected tab.
//
// The first page is refreshed from the backend on the first build, on a tab
// change and by refresh(); a rebuild for newly loaded further records only
// merges them, so scrolling past the end never fetches the first page again
// nor re-opens a finished list.
class MembershipBalanceChangeController : public StreamNotifier<std::vector<MembershipBalanceChangeModel>>,
                                          public PresLogger<MembershipBalanceChangeController> {
 public:
  using List = std::vector<MembershipBalanceChangeModel>;

  Stream<List> build() override;
  // Pull-to-refresh: resets the further pages, refreshes the first page and
  // then takes its has-next flag. A failure shows its toast and leaves the
  // previous list shown.
  QCoro::Task<> refresh();

  struct Run;

 private:
  using Steps = FirstPageSteps<MembershipBalanceChangeService, BalanceChangePage>;
  static QCoro::Task<> loadFirstPage(std::shared_ptr<Run> run);
  static Steps firstPageSteps(std::shared_ptr<MembershipBalanceChangeService> service,
                              std::shared_ptr<MembershipPaginationController> pagination,
                              std::weak_ptr<MembershipBalanceChangeController> self,
                              std::function<bool()> isSuperseded);
  static void forward(std::shared_ptr<Run> run);

  // The tab and the session the last build refreshed the first page for:
  // the next signed-in user gets a fetch of their own.
  std::optional<MembershipTabEnum> refreshedForTab_;
  int refreshedForSession_ = -1;
};

// The records of the tab, in the list's order.
std::vector<MembershipBalanceChangeModel> filterByTab(const std::vector<MembershipBalanceChangeModel>& list,
                                                      MembershipTabEnum tab);
// What one emission shows: the table's rows, then the further records, of the tab.
std::vector<MembershipBalanceChangeModel> mergeBalanceChanges(
    const std::vector<MembershipBalanceChangeModel>& table,
    const IdentityList<MembershipBalanceChangeModel>& further, MembershipTabEnum tab);

extern const StreamNotifierProvider<MembershipBalanceChangeController>
    membershipBalanceChangeControllerProvider;

}  // namespace zorva
