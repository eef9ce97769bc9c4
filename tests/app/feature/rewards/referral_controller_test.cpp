// The referral controllers over the real service, the fake backend and a
// temporary database.
#include "feature/referral/presentation/controller/referral_controller.h"
#include "core/error/app_failures.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "feature/referral/presentation/controller/referral_stats_controller.h"
#include "support/rewards_test.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;

class ReferralControllerTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    signIn();
  }
  // Changes only the keys it is given; the rest of the fake backend's referral state stays. A
  // later seed can thus lift a failure without repeating the count.
  void seed(nlohmann::json state) { backend.postControl("/__control/referrals", state); }
  // Keeps the records controller alive, as a view does.
  void open() {
    watching = container->listen(referralControllerProvider, [](const auto&, const auto&) {});
    // Loading also ends when the first fetch fails, so a test that expects records has to check
    // for them itself.
    ASSERT_TRUE(pumpUntil([&] { return !records().isLoading(); }));
  }
  AsyncValue<std::vector<ReferralModel>> records() { return container->read(referralControllerProvider); }
  // Gives 0 for a missing value as well as for an empty list.
  std::size_t shown() { return records().valueOrNull() ? records().valueOrNull()->size() : 0; }
  ReferralPaginationState pagination() { return container->read(referralPaginationControllerProvider); }
  std::shared_ptr<ReferralController> controller() {
    return container->read(referralControllerProvider.notifier());
  }
  std::shared_ptr<ReferralPaginationController> pager() {
    return container->read(referralPaginationControllerProvider.notifier());
  }
  // Targets come in the order they were asked for, so comparing the list checks order, page sizes
  // and the absence of extra requests at once.
  std::vector<std::string> rewardTargets() {
    std::vector<std::string> out;
    for (const auto& r : requestsTo("GET", "/api/v1/private/referrals/rewards")) out.push_back(r["target"]);
    return out;
  }
  static std::string target(int page, int size) {
    return "/api/v1/private/referrals/rewards?page=" + std::to_string(page) + "&size=" + std::to_string(size);
  }

  // Held by the fixture so that the controller outlives open(). Calling open() again replaces the
  // subscription.
  Subscription watching;
};

// The first load takes 50 records and each further page 25. Those 50 equal pages 1 and 2 of size
// 25, so the next page is 3. With 80 records, page 3 brings 51 to 75 and page 4 the last 5, which
// ends has-more.
TEST_F(ReferralControllerTest, FurtherPagesJoinTheListWithoutRefetchingTheFirstPage) {
  seed({{"count", 80}});
  open();
  EXPECT_EQ(shown(), 50u);
  EXPECT_TRUE(pagination().hasMore);
  EXPECT_EQ(rewardTargets(), std::vector<std::string>{target(1, 50)});

  runTask(pager()->loadMore());
  settle();
  ASSERT_EQ(shown(), 75u);
  // Index 50 is the first record of page 3. Its id shows that the pages join without a gap or an
  // overlap.
  EXPECT_EQ(records().valueOrNull()->at(50).referredId, 1051);
  EXPECT_EQ(pagination().page, 3);
  EXPECT_TRUE(pagination().hasMore);

  runTask(pager()->loadMore());
  settle();
  EXPECT_EQ(shown(), 80u);
  EXPECT_FALSE(pagination().hasMore);
  // The last page stops the requests; page 1 was never asked for again.
  runTask(pager()->loadMore());
  // The condition is never true, so this just runs the event loop for the whole time, giving an
  // unwanted request the chance to appear.
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(rewardTargets(), (std::vector<std::string>{target(1, 50), target(3, 25), target(4, 25)}));
  EXPECT_FALSE(pagination().hasMore);
}

TEST_F(ReferralControllerTest, NoFurtherPageBeforeTheFirstPageIsKnownOrWhileOneLoads) {
  // The delay keeps each page loading long enough for a second call to arrive in the meantime.
  seed({{"count", 80}, {"delayMs", 150}});
  watching = container->listen(referralControllerProvider, [](const auto&, const auto&) {});
  // Still loading: has-more is not known yet.
  runTask(pager()->loadMore());
  ASSERT_TRUE(pumpUntil([&] { return pagination().hasMore; }));
  Running<bool> first([](std::shared_ptr<ReferralPaginationController> p) -> QCoro::Task<bool> {
    co_await p->loadMore();
    co_return true;
  }(pager()));
  // Read straight after the start, without running the event loop: the flag must be set before the
  // first suspension, since it is what turns the second call away.
  EXPECT_TRUE(pagination().isLoadingMore);
  runTask(pager()->loadMore());
  ASSERT_TRUE(first.waitDone());
  EXPECT_EQ(rewardTargets(), (std::vector<std::string>{target(1, 50), target(3, 25)}));
}

// The page number moves on only after a page has arrived. Page 4 fails, the number stays at 3, and
// the next call asks for 4 again. That makes four requests: page 1, page 3, page 4 failed and page
// 4 repeated.
TEST_F(ReferralControllerTest, AFailedPageIsLoggedAndAskedForAgain) {
  seed({{"count", 120}, {"failPage", 4}});
  open();
  runTask(pager()->loadMore());
  runTask(pager()->loadMore());
  EXPECT_EQ(logs->count("Failed to load more referrals (page 4): ", LogLevel::error), 1);
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(pagination().page, 3);
  EXPECT_TRUE(pagination().hasMore);
  EXPECT_FALSE(pagination().isLoadingMore);
  settle();
  EXPECT_EQ(shown(), 75u);
  seed({{"failPage", nullptr}});
  runTask(pager()->loadMore());
  settle();
  EXPECT_EQ(rewardTargets().back(), target(4, 25));
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 4);
  EXPECT_EQ(shown(), 100u);
}

// After a refresh the list is back to the first 50 records and the page number to 2, the last page
// of 25 that they cover. The next further page would be 3 again.
TEST_F(ReferralControllerTest, RefreshDropsFurtherPagesAndReadsHasMoreAgain) {
  seed({{"count", 80}});
  open();
  runTask(pager()->loadMore());
  settle();
  ASSERT_EQ(shown(), 75u);
  runTask(controller()->refresh());
  settle();
  EXPECT_EQ(shown(), 50u);
  EXPECT_EQ(pagination().page, 2);
  EXPECT_TRUE(pagination().hasMore);
  EXPECT_EQ(rewardTargets(), (std::vector<std::string>{target(1, 50), target(3, 25), target(1, 50)}));
  EXPECT_EQ(logs->count("Referrals refreshed", LogLevel::debug), 1);
}

TEST_F(ReferralControllerTest, AFailedFirstLoadIsAnErrorThatAPullRecovers) {
  // The scripted failure is used up by the first load, so the refresh below gets the backend's
  // normal answer.
  backend.script("GET", "/api/v1/private/referrals/rewards", 500, {{"message", "down"}});
  open();
  ASSERT_TRUE(records().hasError());
  EXPECT_EQ(logs->count("refresh on enter failed: ", LogLevel::error), 1);
  runTask(controller()->refresh());
  // An AsyncValue may hold a value and an error together, so both are checked before the load
  // counts as recovered.
  ASSERT_TRUE(pumpUntil([&] { return records().hasValue() && !records().hasError(); }));
  EXPECT_EQ(shown(), 3u);
}

TEST_F(ReferralControllerTest, StoredRecordsShowAtOnceWhileTheBackgroundRefreshRuns) {
  seed({{"count", 3}});
  open();
  // The container goes but the database stays, so the next one starts with the three stored
  // records. The backend then holds four, which makes it visible whether the list came from the
  // store or from a fetch.
  container.reset();
  seed({{"count", 4}});
  backend.script("GET", "/api/v1/private/referrals/rewards", 500, {{"message", "down"}});
  makeContainer();
  signIn();
  open();
  EXPECT_EQ(shown(), 3u);
  pumpUntil([] { return false; }, 100);
  // With records to show, the failed refresh is only a warning; on an empty list the same failure
  // is logged as an error.
  EXPECT_EQ(logs->count("refresh on enter failed: ", LogLevel::warning), 1);
  EXPECT_EQ(shown(), 3u);
  // A later refresh brings the new row through the same watch.
  runTask(controller()->refresh());
  settle();
  EXPECT_EQ(shown(), 4u);
}

// Failures come back as false or nullopt and not as exceptions. The toast count runs on through
// the test: one for the refused code, a second for the link, and none for the calls that succeed.
TEST_F(ReferralControllerTest, RedemptionAndDubLinkReportFailuresAsToasts) {
  open();
  EXPECT_FALSE(runTask(controller()->createSignupReferral("BAD")));
  EXPECT_EQ(logs->count("Failed to create signup referral: ", LogLevel::error), 1);
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_TRUE(runTask(controller()->createSignupReferral("GOOD")));

  EXPECT_EQ(runTask(controller()->generateDubLink()), std::optional<QString>("https://zorva.link/REF42"));
  seed({{"failDubLink", true}});
  EXPECT_EQ(runTask(controller()->generateDubLink()), std::nullopt);
  EXPECT_EQ(logs->count("Failed to generate dub link: ", LogLevel::error), 1);
  EXPECT_EQ(toasts.size(), 2u);
}

TEST_F(ReferralControllerTest, TotalsSettleOnNoneWhenTheFirstFetchFails) {
  seed({{"failStats", true}});
  // Keeps the totals controller alive up to the refresh at the end, which has to reach this same
  // controller.
  auto sub = container->listen(referralStatsControllerProvider, [](const auto&, const auto&) {});
  ASSERT_TRUE(pumpUntil([&] { return !container->read(referralStatsControllerProvider).isLoading(); }));
  auto value = container->read(referralStatsControllerProvider);
  ASSERT_FALSE(value.hasError());
  // There are two layers here: the outer value says that loading has ended, the inner nullopt that
  // there are no totals. A failed first fetch therefore shows neither an error nor a toast.
  EXPECT_EQ(*value.valueOrNull(), std::nullopt);
  EXPECT_EQ(logs->count("Stats initial fetch failed: ", LogLevel::warning), 1);
  EXPECT_TRUE(toasts.empty());

  seed({{"failStats", false}, {"totalCount", 2}, {"totalMonths", 3}});
  runTask(container->read(referralStatsControllerProvider.notifier())->refresh());
  settle();
  EXPECT_EQ(*container->read(referralStatsControllerProvider).valueOrNull(), (ReferralStatModel{2, 3}));
}

}  // namespace
}  // namespace zorva::test
