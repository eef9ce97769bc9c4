/*
 * Follows a server event to the refreshes it sets off. The fixture starts the event handler, waits
 * until the stream is connected and the start-up traffic has settled, and then notes how often the
 * summary, the lines and the history were requested. Tests push raw event lines through the
 * backend and compare new counts with that baseline, so set-up requests cannot pass for the
 * event's effect. A second fixture makes the user controller throw, to show that one failing
 * refresh does not stop the history refresh.
 */
#include "core/network/sse_client.h"
#include "core/network/token_refresh_controller.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_balance_change_sse_handler.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// A connection controller without a tunnel service behind it: its refresh
// is the real one (token warm-up, node list, active node).
class TunnelLessConnection : public ConnectionController {
 public:
  QCoro::Task<ConnectionState> build() override { co_return ConnectionState{}; }
};

// Keeps the base controller except for the cache warm-up, which finishes at once without doing any
// work.
class QuietWarmup : public TokenRefreshController {
 public:
  using TokenRefreshController::TokenRefreshController;
  QCoro::Task<> triggerCacheWarmup() override { co_return; }
};

class MembershipEventTest : public MembershipTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    std::vector<ProviderOverride> o{
        connectionControllerProvider.overrideWith([] { return std::make_shared<TunnelLessConnection>(); }),
        tokenRefreshControllerProvider.overrideWith([](Ref r) -> std::shared_ptr<TokenRefreshController> {
          return std::make_shared<QuietWarmup>(r, &Clock::system());
        }),
    };
    // Read while the overrides are being collected, so the flag must be set before the base set-up
    // runs; changing it later has no effect on the container.
    if (userControllerFails) {
      o.push_back(userControllerProvider.overrideWith([]() -> std::shared_ptr<UserController> {
        throw std::runtime_error("user controller out of order");
      }));
    }
    return o;
  }
  void SetUp() override {
    MembershipTest::SetUp();
    setAccount({{"summary", summaryJson()}});
    setMembership({{"seedBalanceChanges", 3}});
    if (!userControllerFails) runTask(readFuture(*container, connectionControllerProvider));
    // Reading the provider is what creates the handler; the returned value is not needed. The wait
    // for the connection follows, since an event pushed before it could be missed.
    container->read(membershipBalanceChangeSseHandlerProvider);
    ASSERT_TRUE(pumpUntil([&] { return container->read(sseClientProvider)->isConnected(); }));
    settle();
    // Taken last, after settle(), so requests still running from set-up are already included.
    baseline = counts();
  }
  struct Counts {
    int summary, lines, history;
  };
  Counts counts() {
    // The order of the three paths must match the field order of Counts, because the values are
    // assigned by position.
    return {countRequests("GET", "/api/v1/private/users/me/summary"),
            countRequests("GET", "/api/v1/public/lines"),
            countRequests("GET", "/api/v1/private/membership-balance-changes")};
  }
  void push(const std::string& line) { backend.postControl("/__control/network", {{"ssePush", {line}}}); }

  bool userControllerFails = false;
  Counts baseline{};
};

TEST_F(MembershipEventTest, AMembershipEventRefreshesUserNodesAndHistoryWithTheHistoryClosed) {
  // Other kinds refresh nothing here.
  push(R"(data: {"event":"TICKET","ticketId":3})");
  push(R"(data: {"event":"NOTIFICATION"})");
  // The condition never holds, so this always runs to its limit and gives an unwanted refresh time
  // to appear before the counts are compared.
  pumpUntil([] { return false; }, 400);
  EXPECT_EQ(counts().summary, baseline.summary);
  EXPECT_EQ(counts().lines, baseline.lines);
  EXPECT_EQ(counts().history, baseline.history);

  push(R"(data: {"event":"MEMBERSHIP_CHANGED"})");
  ASSERT_TRUE(pumpUntil([&] {
    const Counts c = counts();
    return c.summary > baseline.summary && c.lines > baseline.lines && c.history > baseline.history;
  }));
  // The history was fetched without its controller coming to life, so the answer has to be looked
  // for in the database, as the next check does.
  EXPECT_FALSE(container->exists(membershipBalanceChangeControllerProvider));
  ASSERT_TRUE(pumpUntil([&] { return MembershipBalanceChangeDao(*database).hasCachedData(); }));
  // Failure lines begin with this text, as in "Membership change: the user refresh failed", so its
  // absence means that no refresh was logged as failed.
  EXPECT_FALSE(logs->anyContains("Membership change: the"));
}

class MembershipEventFailureTest : public MembershipEventTest {
 protected:
  void SetUp() override {
    // Must precede the base set-up, which builds the container from the overrides that depend on
    // this flag.
    userControllerFails = true;
    MembershipEventTest::SetUp();
  }
};

TEST_F(MembershipEventFailureTest, AThrowingRefreshIsLoggedAndTheOthersStillRun) {
  push(R"(data: {"event":"MEMBERSHIP_CHANGED"})");
  ASSERT_TRUE(pumpUntil([&] { return logs->count("Membership change: the user refresh failed") == 1; }));
  ASSERT_TRUE(pumpUntil([&] { return counts().history > baseline.history; }));
  // The expected failure line does not contain these words; they come from the thrown exception,
  // whose text must be logged too.
  EXPECT_TRUE(logs->anyContains("user controller"));
}

}  // namespace
}  // namespace zorva::test
