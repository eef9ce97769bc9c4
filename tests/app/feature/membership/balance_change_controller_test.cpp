/*
 * Drives the membership history through its providers against a scripted backend and checks the
 * rows shown, the paging state, the requests sent, the toasts and the log. The history controller
 * shows cached rows and refreshes the first page, while the pagination controller holds further
 * pages as additional items that are merged behind them. Work is asynchronous, so a test opens the
 * history first, then pumps the event loop until the expected state appears. Request counts matter
 * as much as rows, since they reveal a needless or missing fetch.
 */
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

const char* const kHistoryPath = "/api/v1/private/membership-balance-changes";

class BalanceChangeControllerTest : public MembershipTest {
 protected:
  // Subscribing is what starts the history, so backend scripts and seeds for the first fetch must
  // be in place before this call.
  void open() { kept = keep(membershipBalanceChangeControllerProvider); }
  AsyncValue<std::vector<MembershipBalanceChangeModel>> history() {
    return container->read(membershipBalanceChangeControllerProvider);
  }
  // Gives an empty list both when there is no value yet and when the history is truly empty, so a
  // test waiting for emptiness must check showsData as well.
  std::vector<std::int64_t> shownIds() {
    const auto h = history();
    return h.hasValue() ? idsOf(*h.valueOrNull()) : std::vector<std::int64_t>{};
  }
  // Having a value is not enough, because a reload may still carry the earlier one; loading must
  // be over too.
  bool showsData() {
    const auto h = history();
    return !h.isLoading() && h.hasValue();
  }
  std::shared_ptr<MembershipPaginationController> pagination() {
    return container->read(membershipPaginationControllerProvider.notifier());
  }
  MembershipPaginationState pages() { return container->read(membershipPaginationControllerProvider); }
  std::shared_ptr<MembershipBalanceChangeController> controller() {
    return container->read(membershipBalanceChangeControllerProvider.notifier());
  }
  // Compares the whole query string, so a first page asked for with another size or parameter
  // order would count as a further page instead.
  std::size_t firstPageRequests() {
    std::size_t n = 0;
    for (const auto& q : queriesOf("GET", kHistoryPath)) n += q == "page=1&size=50" ? 1 : 0;
    return n;
  }
  std::vector<std::string> furtherPageRequests() {
    std::vector<std::string> out;
    for (const auto& q : queriesOf("GET", kHistoryPath)) {
      if (q != "page=1&size=50") out.push_back(q);
    }
    return out;
  }
  // Opens the history over 80 records: 31..80 cached, pages 3 and 4 behind.
  void openWithEightyRecords() {
    // The first page takes 50 records, ids 80 to 31. Further pages take 25, so that first page
    // covers pages 1 and 2 of that size: the state starts at page 2, page 3 brings ids 30 to 6 and
    // page 4 the last five.
    setMembership({{"seedBalanceChanges", 80}});
    open();
    // A failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(pumpUntil([&] { return showsData() && pages().hasMore; }));
    ASSERT_EQ(shownIds(), idRange(31, 80));
  }
  void loadMore() {
    // The controller is passed as a parameter, not captured, so the coroutine frame shares
    // ownership of it until the load ends.
    Running<Unit> load([](std::shared_ptr<MembershipPaginationController> p) -> QCoro::Task<Unit> {
      co_await p->loadMore();
      co_return Unit{};
    }(pagination()));
    ASSERT_TRUE(load.waitDone());
  }

  // Held by the fixture so that the history keeps a listener for the whole test.
  Subscription kept;
};

TEST_F(BalanceChangeControllerTest, AnEmptyCacheWithoutNetworkLoadsThenShowsAnEmptyList) {
  backend.script("GET", kHistoryPath, 500, {{"message", "down"}}, 1, 300);
  open();
  EXPECT_TRUE(history().isLoading());
  ASSERT_TRUE(pumpUntil([&] { return showsData(); }));
  EXPECT_TRUE(shownIds().empty());
  EXPECT_TRUE(toasts.empty());
  // A failed refresh on entering is logged without a toast, unlike a failed pull-to-refresh, which
  // does both.
  EXPECT_EQ(logs->count("refresh on enter failed: "), 1);
  // The refresh failed, so hasMore keeps its start value and nothing loads.
  EXPECT_FALSE(pages().hasMore);
  loadMore();
  EXPECT_TRUE(furtherPageRequests().empty());
}

// The history stays alive while the app runs: the next signed-in user gets a
// fetch of their own, not the previous user's emptied list.
TEST_F(BalanceChangeControllerTest, TheNextSignedInUserGetsTheirOwnHistory) {
  setMembership({{"seedBalanceChanges", 3}});
  open();
  ASSERT_TRUE(pumpUntil([&] { return showsData() && shownIds() == idRange(1, 3); }));
  const auto signOut =
      runTask(container->read(authSessionServiceProvider)->terminate(LogoutReason::manual, {}));
  ASSERT_TRUE(signOut.isSuccess());
  ASSERT_TRUE(pumpUntil([&] { return showsData() && shownIds().empty(); }));
  // Counted after the sign-out has settled, so the difference below is the new user's fetch alone.
  const std::size_t before = firstPageRequests();

  // Five records instead of three let the wait below tell the new user's list from the old one.
  setMembership({{"seedBalanceChanges", 5}});
  signIn();
  ASSERT_TRUE(pumpUntil([&] { return showsData() && shownIds() == idRange(1, 5); }));
  EXPECT_EQ(firstPageRequests(), before + 1);
}

TEST_F(BalanceChangeControllerTest, TheTabFiltersTheCachedRowsAndRefreshesTheFirstPage) {
  setMembership({{"seedBalanceChanges", 30}});
  // Fills the cache before anything listens. This is first-page request 1; opening the history
  // sends request 2 and switching the tab request 3.
  ASSERT_TRUE(runTask(container->read(membershipBalanceChangeServiceProvider)->refresh()).isSuccess());
  open();
  // The cached rows show at once; the first page refreshes behind them.
  ASSERT_TRUE(showsData());
  EXPECT_EQ(shownIds(), idRange(1, 30));
  ASSERT_TRUE(pumpUntil([&] { return firstPageRequests() == 2; }));

  container->read(membershipTabFilterProvider.notifier())->set(MembershipTabEnum::pro);
  ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == 10; }));
  std::vector<std::int64_t> pro;
  // Every third seeded record is a pro one: 1, 4, 7 and so on up to 28, ten in all.
  for (std::int64_t id = 1; id <= 30; id += 3) pro.push_back(id);
  EXPECT_EQ(shownIds(), pro);
  ASSERT_TRUE(pumpUntil([&] { return firstPageRequests() == 3; }));
  // Copied into a local because history() returns a temporary, which would be gone while the loop
  // runs.
  const auto shown = *history().valueOrNull();
  for (const auto& m : shown) EXPECT_EQ(m.lineType, LineType::pro);

  // The free function keeps the list's order and every record on "all".
  const auto all = *container->read(membershipBalanceChangeControllerProvider).valueOrNull();
  // The tab is still pro, so despite its name this list holds just the ten pro rows; that is why
  // the premium filter finds nothing.
  EXPECT_EQ(filterByTab(all, MembershipTabEnum::all), all);
  EXPECT_TRUE(filterByTab(all, MembershipTabEnum::premium).empty());
}

TEST_F(BalanceChangeControllerTest, FurtherPagesMergeWithoutRefetchingTheFirstPage) {
  ASSERT_NO_FATAL_FAILURE(openWithEightyRecords());
  EXPECT_EQ(firstPageRequests(), 1u);

  // Two calls at once: the second finds a page loading and sends nothing.
  Running<Unit> a([](std::shared_ptr<MembershipPaginationController> p) -> QCoro::Task<Unit> {
    co_await p->loadMore();
    co_return Unit{};
  }(pagination()));
  // The flag is already up while the first call waits for its reply, and that is what turns the
  // second call away.
  EXPECT_TRUE(pages().isLoadingMore);
  loadMore();
  ASSERT_TRUE(a.waitDone());
  EXPECT_EQ(furtherPageRequests(), std::vector<std::string>{"page=3&size=25"});
  ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == 75; }));
  std::vector<std::int64_t> expected = idRange(31, 80);
  // Page 3 is appended behind the 50 cached rows, giving 75.
  for (auto id : idRange(30, 6)) expected.push_back(id);
  EXPECT_EQ(shownIds(), expected);
  EXPECT_EQ(pages().page, 3);
  EXPECT_TRUE(pages().hasMore);

  // A failed page: its toast, and the next call asks for the same page.
  backend.script("GET", kHistoryPath, 500, {{"message", "down"}});
  toasts.clear();
  loadMore();
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_FALSE(pages().isLoadingMore);
  // The page number moves on only after a success, so it stays 3 and the retry asks for page 4
  // again.
  EXPECT_EQ(pages().page, 3);
  loadMore();
  EXPECT_EQ(furtherPageRequests(),
            (std::vector<std::string>{"page=3&size=25", "page=4&size=25", "page=4&size=25"}));
  ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == 80; }));
  EXPECT_FALSE(pages().hasMore);

  // Past the end nothing is asked for, however often the view scrolls, and
  // the merges never fetched the first page again.
  for (int i = 0; i < 20; ++i) loadMore();
  settle();
  EXPECT_EQ(furtherPageRequests().size(), 3u);
  EXPECT_EQ(firstPageRequests(), 1u);
  EXPECT_FALSE(pages().hasMore);
}

TEST_F(BalanceChangeControllerTest, APageArrivingAfterAResetIsDropped) {
  ASSERT_NO_FATAL_FAILURE(openWithEightyRecords());
  // Record 5 lies outside the ids 31 to 80 on show, so it would stand out if the late page were
  // merged.
  backend.script("GET", kHistoryPath, 200, pageJson(json::array({balanceChangeJson(5)}), true, 3, 25), 1,
                 300);
  Running<Unit> late([](std::shared_ptr<MembershipPaginationController> p) -> QCoro::Task<Unit> {
    co_await p->loadMore();
    co_return Unit{};
  }(pagination()));
  // Resets while the request is still in flight; the load must then finish without touching the
  // new state.
  pagination()->reset();
  ASSERT_TRUE(late.waitDone());
  settle();
  EXPECT_EQ(pages().page, 2);
  EXPECT_TRUE(pages().additionalItems.empty());
  EXPECT_FALSE(pages().isLoadingMore);
  EXPECT_EQ(shownIds(), idRange(31, 80));
}

TEST_F(BalanceChangeControllerTest, RefreshResetsThenSyncsAndAFailureShowsThePreviousList) {
  ASSERT_NO_FATAL_FAILURE(openWithEightyRecords());
  loadMore();
  loadMore();
  ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == 80; }));
  ASSERT_FALSE(pages().hasMore);

  // Pull-to-refresh: the further pages go, and hasMore follows the first page.
  setMembership({{"seedBalanceChanges", 90}});
  // With 90 records the first page is ids 90 to 41 and 40 remain, so hasMore turns true again.
  // Further pages surviving the reset would make the list longer than these 50.
  runTask(controller()->refresh());
  ASSERT_TRUE(pumpUntil([&] { return showsData() && shownIds() == idRange(41, 90); }));
  EXPECT_EQ(pages().page, 2);
  EXPECT_TRUE(pages().hasMore);
  EXPECT_EQ(logs->count("Membership balance changes refreshed"), 1);

  // A failed refresh: its toast, and out of loading with the list it had.
  backend.script("GET", kHistoryPath, 500, {{"message", "down"}});
  toasts.clear();
  runTask(controller()->refresh());
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(logs->count("Failed to refresh membership balance changes: "), 1);
  EXPECT_TRUE(showsData());
  EXPECT_EQ(shownIds(), idRange(41, 90));
}

}  // namespace
}  // namespace zorva::test
