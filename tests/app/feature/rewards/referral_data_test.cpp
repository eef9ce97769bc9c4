// Referral records, REST client, repository and service against the fake
// backend, a temporary database and a fake clock.
#include "core/database/pagination_metadata_dao.h"
#include "core/error/app_failures.h"
#include "feature/referral/data/referral_repository_impl.h"
#include "feature/referral/data/referral_service.h"
#include "support/rewards_test.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;

// Only the content and hasNext vary; page, size and the totals stay at 1, 50 and 1 whatever was
// asked for. The test that scripts this answer calls loadPage(3, 25) and puts two items in it, so
// no expectation may rest on the other numbers.
nlohmann::json pageOf(nlohmann::json content, bool hasNext = false) {
  return {{"content", std::move(content)},
          {"hasNext", hasNext},
          {"hasPrevious", false},
          {"page", 1},
          {"size", 50},
          {"totalElements", 1},
          {"totalPages", 1}};
}

// Builds one valid record and lays the changes over it. A null in the changes means that the key
// is left out: item({{"referredEmail", nullptr}}) has no referredEmail at all. Values of another
// type go through as given, which is how the text "2" gets into totalRewardMonths.
nlohmann::json item(nlohmann::json changes = nlohmann::json::object()) {
  nlohmann::json j = {{"createdAt", "2025-01-01T00:00:00Z"},
                      {"referredEmail", "bo@example.com"},
                      {"referredId", 7},
                      {"referrerId", 42},
                      {"totalRewardMonths", 2}};
  j.update(changes);
  // update has just copied the nulls in, so they are taken out here. The loop walks changes and
  // erases from j, so erasing cannot invalidate its iterator.
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (it->is_null()) j.erase(it.key());
  return j;
}

class ReferralDataTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    signIn();
  }
  std::shared_ptr<ReferralService> service() { return container->read(referralServiceProvider); }
  // The cast is unchecked: it holds only while referralRepositoryProvider yields a
  // ReferralRepositoryImpl, and an override with another class would make the calls undefined
  // behaviour. Tests of lastRefreshTime and the throttle come through here and see failures as
  // exceptions, where the service hands back a Result.
  std::shared_ptr<ReferralRepositoryImpl> repository() {
    return std::static_pointer_cast<ReferralRepositoryImpl>(container->read(referralRepositoryProvider));
  }
  // Changes only what the fake backend will answer; the stored table keeps its rows until a
  // refresh brings the new count over.
  void seed(int count) { backend.postControl("/__control/referrals", {{"count", count}}); }
  std::size_t storedRows() { return database->select(db::referralsTable()).size(); }
  // The targets keep their query string, so page and size can be compared as well as the number of
  // requests.
  std::vector<std::string> rewardTargets() {
    std::vector<std::string> out;
    for (const auto& r : requestsTo("GET", "/api/v1/private/referrals/rewards")) out.push_back(r["target"]);
    return out;
  }
};

TEST_F(ReferralDataTest, RecordsReadStrictlyAndOneBadItemFailsThePage) {
  struct Case {
    const char* name;
    nlohmann::json item;
    bool readable;
    // This and avatar are compared only for readable cases; the failing ones carry 0 and nullopt
    // as fillers.
    std::int64_t referredId;
    std::optional<QString> avatar;
  };
  const std::vector<Case> cases = {
      {"whole number", item(), true, 7, std::nullopt},
      {"7.0", item({{"referredId", 7.0}}), true, 7, std::nullopt},
      {"7.9 truncates", item({{"referredId", 7.9}}), true, 7, std::nullopt},
      {"avatar null", item({{"avatarPath", nullptr}}), true, 7, std::nullopt},
      {"avatar", item({{"avatarPath", "https://cdn.example.com/b.png"}}), true, 7,
       QString("https://cdn.example.com/b.png")},
      {"createdAt not ISO", item({{"createdAt", "yesterday"}}), false, 0, std::nullopt},
      {"email missing", item({{"referredEmail", nullptr}}), false, 0, std::nullopt},
      {"months as text", item({{"totalRewardMonths", "2"}}), false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A good item goes before the varied one, so a reader that merely dropped the bad item would
    // still return one record and be caught. Both entries are objects, not pairs of a string and a
    // value, so the braces build a JSON array.
    backend.script("GET", "/api/v1/private/referrals/rewards", 200,
                   pageOf({item({{"referredId", 1}}), c.item}));
    const auto page = runTask(service()->loadPage(3, 25));
    // Ends the test on a wrong outcome, since the lines below would otherwise read value() of a
    // failed page or failure() of a good one.
    ASSERT_EQ(page.isSuccess(), c.readable) << failureText(page).toStdString();
    if (!c.readable) {
      // A pointer cast gives null for any other type, so this checks the kind of failure and not
      // merely that there was one.
      EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&page.failure()), nullptr);
      continue;
    }
    const auto& records = page.value().first;
    ASSERT_EQ(records.size(), 2u);
    // Positions restart at 1 on every page.
    EXPECT_EQ(records[0].id, 1);
    EXPECT_EQ(records[1].id, 2);
    EXPECT_EQ(records[1].referredId, c.referredId);
    EXPECT_EQ(records[1].avatarPath, c.avatar);
    EXPECT_EQ(records[1].totalRewardMonth, 2);
  }
}

TEST_F(ReferralDataTest, FirstPageReplacesTheTableAndReadsBackDatabaseIds) {
  seed(3);
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(rewardTargets(), std::vector<std::string>{"/api/v1/private/referrals/rewards?page=1&size=50"});
  auto first = runTask(service()->getReferrals());
  ASSERT_TRUE(first.isSuccess()) << failureText(first).toStdString();
  ASSERT_EQ(first.value().first.size(), 3u);
  EXPECT_FALSE(first.value().second);
  // The second replacement gets new autoincrement ids, not the page positions.
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  const auto again = runTask(service()->getReferrals()).value().first;
  ASSERT_EQ(again.size(), 3u);
  // Ids 1 to 3 went to the first refresh, so the same three friends now start at 4. Page positions
  // would have given 1 again, which shows that getReferrals answers from the table.
  EXPECT_EQ(again[0].id, 4);
  EXPECT_EQ(again[0].referredEmail, "friend1@example.com");
  EXPECT_EQ(again[1].avatarPath, std::nullopt);
  const auto rows = database->select(db::referralsTable());
  EXPECT_EQ(rows[0].avatarPath, std::optional<std::string>("https://cdn.example.com/a.png"));
  EXPECT_EQ(rows[1].avatarPath, std::nullopt);
}

TEST_F(ReferralDataTest, AnEmptyFirstPageEmptiesTheTableAndWritesTheBookkeeping) {
  seed(60);
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // The first page holds 50 of the 60 friends, so 50 rows are stored and a further page is noted.
  EXPECT_EQ(storedRows(), 50u);
  EXPECT_TRUE(database->paginationMetadataDao().getHasNextNow("referrals"));
  seed(0);
  // Moves the clock so that the age of 0 ms and the refresh time below can only come from the
  // second refresh; without the step the first one's values would match too.
  advance(1min);
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(storedRows(), 0u);
  EXPECT_FALSE(database->paginationMetadataDao().getHasNextNow("referrals"));
  EXPECT_EQ(database->paginationMetadataDao().getCacheAgeNow("referrals"), 0ms);
  EXPECT_EQ(repository()->lastRefreshTime(), clock.now());
}

// The limit is inclusive: 4 min 59 s after a refresh the call is skipped with a debug line, at
// exactly 5 min it sends a request.
TEST_F(ReferralDataTest, RefreshIfNeededIsThrottledForFiveMinutes) {
  struct Case {
    std::chrono::milliseconds after;
    bool refreshes;
  };
  for (const Case c : {Case{4min + 59s, false}, Case{5min, true}}) {
    SCOPED_TRACE(c.after.count());
    ASSERT_NO_THROW(runTask(repository()->refresh()));
    // Requests and log lines pile up over the cases, so both are measured as differences from
    // here. The refresh above restarts the five minutes for each case.
    const int before = countRequests("GET", "/api/v1/private/referrals/rewards");
    const int skips = logs->count("Skipping refresh: too soon", LogLevel::debug);
    advance(c.after);
    ASSERT_NO_THROW(runTask(repository()->refreshIfNeeded()));
    EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards") - before, c.refreshes ? 1 : 0);
    EXPECT_EQ(logs->count("Skipping refresh: too soon", LogLevel::debug) - skips, c.refreshes ? 0 : 1);
  }
}

TEST_F(ReferralDataTest, AFailedRefreshLeavesTheLastRefreshTime) {
  ASSERT_NO_THROW(runTask(repository()->refresh()));
  const auto last = repository()->lastRefreshTime();
  // Exactly the throttle's limit, so the next call does go out and meets the scripted 500.
  advance(5min);
  backend.script("GET", "/api/v1/private/referrals/rewards", 500, {{"message", "down"}});
  EXPECT_THROW(runTask(repository()->refreshIfNeeded()), FailureException);
  EXPECT_EQ(repository()->lastRefreshTime(), last);
  // Tried again at once.
  ASSERT_NO_THROW(runTask(repository()->refreshIfNeeded()));
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 3);
}

TEST_F(ReferralDataTest, StoredRecordsAreFreshForSixHours) {
  struct Case {
    std::chrono::milliseconds age;
    int requests;
  };
  // The clock counts milliseconds: 1 ms is the smallest step past the limit.
  for (const Case c : {Case{6h, 0}, Case{6h + 1ms, 1}}) {
    SCOPED_TRACE(c.age.count());
    ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
    // Taken after the refresh, so that only a request made by getReferrals itself counts. A record
    // aged exactly 6 h is still served from the table.
    const int before = countRequests("GET", "/api/v1/private/referrals/rewards");
    advance(c.age);
    const auto page = runTask(service()->getReferrals());
    ASSERT_TRUE(page.isSuccess()) << failureText(page).toStdString();
    EXPECT_EQ(page.value().first.size(), 3u);
    EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards") - before, c.requests);
  }
}

// Unlike stale records, a table that was never filled does not make getReferrals fetch: it fails
// without sending a request. Callers have to refresh first.
TEST_F(ReferralDataTest, GetReferralsBeforeAnyRefreshIsAnUnexpectedFailure) {
  const auto page = runTask(service()->getReferrals());
  ASSERT_TRUE(page.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&page.failure()), nullptr);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 0);
}

TEST_F(ReferralDataTest, SimultaneousRefreshesRunOneAfterTheOther) {
  backend.postControl("/__control/referrals", {{"delayMs", 150}});
  // Both tasks are started before either is waited for, so they really compete for the lock.
  Running<Result<Unit>> a(service()->refresh());
  Running<Result<Unit>> b(service()->refresh());
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", "/api/v1/private/referrals/rewards") == 1; }));
  // A condition that is never true turns pumpUntil into a timed wait. 80 ms is well inside the
  // backend's delay of 150 ms, so the first answer is still on its way when the count is checked.
  pumpUntil([] { return false; }, 80);
  // The second waits for the lock while the first is in flight.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 1);
  ASSERT_TRUE(pumpUntil([&] { return a.done() && b.done(); }));
  EXPECT_TRUE(a.state->value->isSuccess());
  EXPECT_TRUE(b.state->value->isSuccess());
  // The second refresh is not merged with the first but sends its own request. The extra
  // parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(rewardTargets(), (std::vector<std::string>{"/api/v1/private/referrals/rewards?page=1&size=50",
                                                       "/api/v1/private/referrals/rewards?page=1&size=50"}));
}

TEST_F(ReferralDataTest, LoadPageReturnsItsOwnPositionsAndLeavesTheTable) {
  seed(80);
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // Compared whole at the end, so a changed row would show up as well as an added or removed one.
  const auto rowsBefore = database->select(db::referralsTable());
  const auto page = runTask(service()->loadPage(3, 25));
  ASSERT_TRUE(page.isSuccess());
  const auto& records = page.value().first;
  ASSERT_EQ(records.size(), 25u);
  EXPECT_EQ(records.front().id, 1);
  EXPECT_EQ(records.back().id, 25);
  // Page 3 of 25 covers friends 51 to 75, and the backend numbers them from 1001, hence 1051 to
  // 1075. Five of the 80 are left after it, so a further page is reported.
  EXPECT_EQ(records.front().referredId, 1051);
  EXPECT_EQ(records.back().referredId, 1075);
  EXPECT_TRUE(page.value().second);
  EXPECT_EQ(database->select(db::referralsTable()), rowsBefore);
  EXPECT_EQ(rewardTargets().back(), "/api/v1/private/referrals/rewards?page=3&size=25");
}

TEST_F(ReferralDataTest, TotalsFallBackToStoredOnesAndFailWithNothingStored) {
  backend.postControl("/__control/referrals", {{"failStats", true}});
  // Nothing is stored yet, so there is nothing to fall back to. The warning is logged all the
  // same, and the failure of the request itself comes through.
  auto failed = runTask(service()->getStats());
  ASSERT_TRUE(failed.isError());
  EXPECT_EQ(dynamic_cast<const UnexpectedInfraFailure*>(&failed.failure()), nullptr)
      << "the request's own failure, not a wrapped one";
  EXPECT_EQ(logs->count("Failed to refresh stats, falling back to cache", LogLevel::warning), 1);

  backend.postControl("/__control/referrals", {{"failStats", false}, {"totalCount", 5}, {"totalMonths", 9}});
  auto fetched = runTask(service()->getStats());
  ASSERT_TRUE(fetched.isSuccess());
  EXPECT_EQ(fetched.value(), (ReferralStatModel{5, 9}));
  // Within 6 hours the stored totals answer without a request.
  advance(6h);
  ASSERT_TRUE(runTask(service()->getStats()).isSuccess());
  // Two requests so far: the failed one and the one that fetched 5 and 9. The call at exactly 6 h
  // was answered from storage.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/stats"), 2);

  // One step past the limit makes the totals stale, so a request is tried. It fails and the old
  // totals are returned as a success.
  advance(1ms);
  backend.postControl("/__control/referrals", {{"failStats", true}});
  auto stale = runTask(service()->getStats());
  ASSERT_TRUE(stale.isSuccess());
  EXPECT_EQ(stale.value(), (ReferralStatModel{5, 9}));
  EXPECT_EQ(logs->count("Failed to refresh stats, falling back to cache", LogLevel::warning), 2);
}

TEST_F(ReferralDataTest, RedemptionSendsTheCodeAsGivenAndIsThrottledWithTheRefresh) {
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  advance(1min);
  ASSERT_TRUE(runTask(service()->createSignupReferral(" Ab1 ")).isSuccess());
  const auto posts = requestsTo("POST", "/api/v1/private/referral-codes/redemptions");
  ASSERT_EQ(posts.size(), 1u);
  // Compared as raw text: the spaces and the mixed case must arrive untouched, and no other key
  // may be sent.
  EXPECT_EQ(posts[0]["body"], R"({"referredByCode":" Ab1 "})");
  // Within 5 minutes of the last refresh only the redemption goes out.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 1);

  const auto rejected = runTask(service()->createSignupReferral("BAD"));
  ASSERT_TRUE(rejected.isError());
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 1);
}

// A code the backend accepted is used up: the form must move on even when
// the refresh after it fails.
TEST_F(ReferralDataTest, RedemptionWithAFailingRefreshStillSucceeds) {
  // No refresh has run in this test, so the throttle does not hold back the one after the
  // redemption, and it is this one that meets the 500.
  backend.script("GET", "/api/v1/private/referrals/rewards", 500, {{"message", "down"}});
  const auto result = runTask(service()->createSignupReferral("FRIEND1"));
  EXPECT_TRUE(result.isSuccess()) << failureText(result).toStdString();
  EXPECT_EQ(countRequests("GET", "/api/v1/private/referrals/rewards"), 1);
  EXPECT_EQ(logs->count("Refresh after signup referral failed: ", LogLevel::warning), 1);
}

TEST_F(ReferralDataTest, DubLinkIsReadStrictly) {
  auto link = runTask(service()->generateDubLink());
  ASSERT_TRUE(link.isSuccess());
  EXPECT_EQ(link.value(), "https://zorva.link/REF42");
  // A 200 without the link is treated as a failure, not as an empty link.
  backend.script("POST", "/api/v1/private/users/me/dub-link", 200, nlohmann::json::object());
  auto missing = runTask(service()->generateDubLink());
  ASSERT_TRUE(missing.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&missing.failure()), nullptr);
}

TEST_F(ReferralDataTest, WatchersSeeOneChangePerReplacement) {
  seed(2);
  std::vector<std::size_t> sizes;
  // The subscription is declared after sizes, so it is destroyed first and its callback cannot
  // write to a vector that is gone.
  auto sub = service()->watchReferrals().listen(
      [&](const Result<std::vector<ReferralModel>>& r) { sizes.push_back(r.value().size()); });
  // Lets the first value, an empty table, arrive before the table changes.
  settle();
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  settle();
  seed(5);
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  settle();
  // A replacement that announced the deletion and the insertion separately would give an extra 0
  // before the 5.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 2, 5}));
}

}  // namespace
}  // namespace zorva::test
