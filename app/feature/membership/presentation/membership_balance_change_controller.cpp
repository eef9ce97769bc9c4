/*
 * Keeps a live list of balance changes by joining the stored first page with the further records
 * that pagination has loaded. Each build gathers its inputs in a Run, then either fetches the
 * first page before listening to the table or listens at once. A table emission is merged with the
 * Run's further records and goes out through the Run's stream. A build and a pull-to-refresh share
 * the same fetch steps but differ in when they count as abandoned. Fetched rows reach the list
 * through the table, not through the result of the fetch.
 */
#include "feature/membership/presentation/membership_balance_change_controller.h"

#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/paging/first_page_sync.h"
#include "core/toast/toasts.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "platform/async/detached_task.h"

namespace zorva {

// What one build still needs after it has returned. The load coroutine and the dispose callback
// share it, so a late step of an old build works on its own tab and records, not on those of the
// build that replaced it.
struct MembershipBalanceChangeController::Run {
  std::shared_ptr<const bool> superseded;
  std::weak_ptr<MembershipBalanceChangeController> self;
  std::shared_ptr<MembershipBalanceChangeService> service;
  std::shared_ptr<MembershipPaginationController> pagination;
  MembershipTabEnum tab = MembershipTabEnum::all;
  IdentityList<MembershipBalanceChangeModel> further;
  // Buffers what arrives before the state holder listens.
  StreamController<List> out{StreamKind::single};
  Subscription table;
};

std::vector<MembershipBalanceChangeModel> filterByTab(const std::vector<MembershipBalanceChangeModel>& list,
                                                      MembershipTabEnum tab) {
  if (tab == MembershipTabEnum::all) return list;
  // Standard is the fallback: a tab that is none of all, premium and pro is filtered as standard,
  // so a new tab needs its own line here.
  LineType line = LineType::standard;
  if (tab == MembershipTabEnum::premium) line = LineType::premium;
  if (tab == MembershipTabEnum::pro) line = LineType::pro;
  std::vector<MembershipBalanceChangeModel> out;
  for (const auto& m : list) {
    if (m.lineType == line) out.push_back(m);
  }
  return out;
}

// Nothing is sorted or deduplicated here; the order is that of the two inputs. With a pro and a
// premium row in the table and one further pro record, the pro tab gives two rows and the all tab
// three.
std::vector<MembershipBalanceChangeModel> mergeBalanceChanges(
    const std::vector<MembershipBalanceChangeModel>& table,
    const IdentityList<MembershipBalanceChangeModel>& further, MembershipTabEnum tab) {
  if (tab == MembershipTabEnum::all) {
    std::vector<MembershipBalanceChangeModel> all;
    all.reserve(table.size() + further.size());
    all.insert(all.end(), table.begin(), table.end());
    all.insert(all.end(), further.begin(), further.end());
    return all;
  }
  // Filtered on the way, so the records of other tabs are never copied.
  std::vector<MembershipBalanceChangeModel> out = filterByTab(table, tab);
  const auto rest = filterByTab(further.items(), tab);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

Stream<MembershipBalanceChangeController::List> MembershipBalanceChangeController::build() {
  const Ref r = ref();
  auto run = std::make_shared<Run>();
  run->superseded = superseded();
  run->self = this->self<MembershipBalanceChangeController>();
  run->tab = r.watch(membershipTabFilterProvider);
  run->service = r.read(membershipBalanceChangeServiceProvider);
  // Only the further records are watched, so other changes to the pagination state, such as the
  // has-more flag a fetch writes, do not build again.
  run->further = r.watch(membershipPaginationControllerProvider.select(
      [](const MembershipPaginationState& s) { return s.additionalItems; }));
  run->pagination = r.read(membershipPaginationControllerProvider.notifier());
  // This capture also keeps the run alive once build has returned, because the table listener
  // holds it only weakly.
  r.onDispose([run] { run->table.cancel(); });
  // Builds again at every sign-in and sign-out.
  r.watch(authNotifierProvider);
  const int session = r.read(authNotifierProvider.notifier())->authSessionRevision();

  // Only the last tab is remembered: going from all to pro and back to all fetches twice, while a
  // rebuild with the same tab and session fetches nothing.
  const bool refreshFirstPage =
      !refreshedForTab_ || *refreshedForTab_ != run->tab || refreshedForSession_ != session;
  // Recorded before the fetch starts, so a rebuild while it is still running goes straight to the
  // table instead of fetching again.
  refreshedForTab_ = run->tab;
  refreshedForSession_ = session;
  if (!refreshFirstPage) {
    forward(run);
    return run->out.stream();
  }
  startTask("membership_balance_change_controller: loadFirstPage", loadFirstPage(run));
  return run->out.stream();
}

// Static, with the run passed by value: the coroutine frame owns what it uses after a suspension
// and does not keep the controller alive.
QCoro::Task<> MembershipBalanceChangeController::loadFirstPage(std::shared_ptr<Run> run) {
  auto superseded = run->superseded;
  // The cached rows show at once; the first page refreshes behind them.
  if (co_await openFirstPage(
          firstPageSteps(run->service, run->pagination, run->self, [superseded] { return *superseded; }),
          EnterRefreshFailure::showStored)) {
    forward(run);
  }
}

MembershipBalanceChangeController::Steps MembershipBalanceChangeController::firstPageSteps(
    std::shared_ptr<MembershipBalanceChangeService> service,
    std::shared_ptr<MembershipPaginationController> pagination,
    std::weak_ptr<MembershipBalanceChangeController> self, std::function<bool()> isSuperseded) {
  Steps steps;
  steps.service = std::move(service);
  steps.readFirstPage = &MembershipBalanceChangeService::getBalanceChanges;
  steps.readName = "getBalanceChanges";
  steps.gone = std::move(isSuperseded);
  // The fetch may end after the pagination controller was disposed, hence the mounted check before
  // its state is touched.
  steps.takeHasMore = [pagination](bool hasMore) {
    if (pagination->mounted()) pagination->syncFirstPageHasMore(hasMore);
  };
  steps.log = logThrough(std::move(self), FailureInLog::inText);
  return steps;
}

void MembershipBalanceChangeController::forward(std::shared_ptr<Run> run) {
  // The run owns this subscription, so a strong capture in its listener could form a cycle that
  // keeps both alive.
  std::weak_ptr<Run> weak = run;
  run->table = run->service->watchBalanceChanges().listen(
      [weak](const Result<List>& item) {
        auto run = weak.lock();
        if (!run || *run->superseded) return;
        if (item.isError()) {
          if (auto self = run->self.lock())
            self->logger().error("Error watching membership balance changes: " + item.failure().toString());
          run->out.addError(FailureException(item.failureOrNull()));
          run->out.close();
          return;
        }
        run->out.add(mergeBalanceChanges(item.value(), run->further, run->tab));
      },
      {}, {});
}

QCoro::Task<> MembershipBalanceChangeController::refresh() {
  // Held in the coroutine frame so that the controller outlives the await; what comes from ref()
  // is also read before it.
  const auto self = this->self<MembershipBalanceChangeController>();
  setLoadingKeepingData();
  auto pagination = ref().read(membershipPaginationControllerProvider.notifier());
  pagination->reset();
  auto service = ref().read(membershipBalanceChangeServiceProvider);
  auto translations = ref().read(translationsProvider);
  std::weak_ptr<MembershipBalanceChangeController> weak = self;
  co_await refreshFirstPageAndSync(
      firstPageSteps(service, pagination, weak,
                     [weak] {
                       // Only disposal abandons a pull-to-refresh. A rebuild in the meantime,
                       // which resetting the further records can itself cause, does not stop it.
                       auto s = weak.lock();
                       return !s || !s->mounted();
                     }),
      [self, translations](const Result<Unit>& result) {
        if (result.isSuccess()) {
          self->logger().debug("Membership balance changes refreshed");
          return;
        }
        self->logger().error("Failed to refresh membership balance changes: " + result.failure().toString());
        showFailureToast(result.failure(), *translations);
        // The table did not change, so no emission ends the loading state.
        const auto now = self->state();
        // Acts only if the loading state is still there with earlier data; a state that an
        // emission has already replaced is left alone.
        if (now.isLoading() && now.hasValue()) self->setState(AsyncValue<List>::data(*now.valueOrNull()));
      });
}

const StreamNotifierProvider<MembershipBalanceChangeController> membershipBalanceChangeControllerProvider(
    "membershipBalanceChangeControllerProvider");

}  // namespace zorva
