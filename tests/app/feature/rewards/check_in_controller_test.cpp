// The check-in controller and the history controller over the real service,
// the fake backend and a temporary database.
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "support/rewards_test.h"

namespace zorva::test {
namespace {

// Runs each test signed in and with a server state posted before the controller first loads. A
// test posts its own state with wheel, calls open, and from then on may use state and controller.
class CheckInControllerTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    signIn();
    // The local date of the fixture's clock, in the ISO form that the posted check-in list uses.
    today = clock.now().toLocalTime().date().toString(Qt::ISODate).toStdString();
    wheel({{"today", today}});
  }
  void wheel(const nlohmann::json& state) { backend.postControl("/__control/lucky-wheel", state); }
  // Keeps the controller alive, as the lucky wheel page does.
  void open() {
    // The subscription is kept in a member because dropping it would let the controller go. The
    // wait matters too: state dereferences the value and must not be called before there is one.
    watching = container->listen(checkInControllerProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(pumpUntil([&] { return container->read(checkInControllerProvider).hasValue(); }));
  }
  CheckInState state() { return *container->read(checkInControllerProvider).valueOrNull(); }
  std::shared_ptr<CheckInController> controller() {
    return container->read(checkInControllerProvider.notifier());
  }
  // A summary write through the service, as another view's check-in would.
  void serverSummary(const nlohmann::json& wheelState) {
    wheel(wheelState);
    ASSERT_TRUE(runTask(container->read(checkInInfoServiceProvider)->checkIn()).isSuccess());
    // Lets the new summary reach the controller before the caller looks at its state.
    settle();
  }

  std::string today;
  Subscription watching;
};

TEST_F(CheckInControllerTest, AWatchedAdRaisesTheChancesAtOnceAndHoldsAFloor) {
  struct Case {
    const char* name;
    int temp;
    int balance;
    std::int64_t shownTemp;
  };
  // Each case starts from 0 temporary and 2 regular chances, and the ad raises the total to a
  // floor of 3. A server answer of 0 + 2 is one short, so 1 temporary chance stays on show; 0 + 3
  // and 1 + 2 both reach 3 and are shown as they are.
  const std::vector<Case> cases = {
      {"server behind: the floor holds", 0, 2, 1},
      {"balance caught up", 0, 3, 0},
      {"temporary caught up", 1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Today's check-in is done, so the sync check-in changes nothing on the server.
    watching.cancel();
    // A new container drops the floor left by the previous case.
    makeContainer();
    signIn();
    serverSummary({{"checkIns", {today}}, {"temp", 0}, {"balance", 2}, {"watch", 3}});
    open();
    // Not waited for, so the next two checks see the state as raised locally, before the sync has
    // answered.
    Running<std::int64_t> watch(controller()->watchVideo());
    EXPECT_EQ(state().tempLotteryBalance, 1);
    EXPECT_EQ(state().remainWatchAdsCount, 2);
    // A second grant while the first syncs changes nothing.
    EXPECT_EQ(runTask(controller()->watchVideo()), 1);
    ASSERT_TRUE(watch.waitDone());
    EXPECT_EQ(*watch.state->value, 1);
    settle();
    EXPECT_EQ(state().tempLotteryBalance, 1) << "0 + 2 from the server is below the floor of 3";
    // The floor covers the chances alone: the number of ads left goes back to the server's 3.
    EXPECT_EQ(state().remainWatchAdsCount, 3);
    serverSummary({{"temp", c.temp}, {"balance", c.balance}});
    EXPECT_EQ(state().tempLotteryBalance, c.shownTemp);
    EXPECT_EQ(state().balance, c.balance);
  }
}

TEST_F(CheckInControllerTest, NoAdsLeftReturnsTheCountWithoutARequest) {
  wheel({{"checkIns", {today}}, {"temp", 2}, {"watch", 0}});
  open();
  // Opening may already have sent check-ins, so the count is compared with this starting value and
  // not with zero.
  const int before = countRequests("POST", "/api/v1/private/checkins");
  EXPECT_EQ(runTask(controller()->watchVideo()), 2);
  EXPECT_EQ(countRequests("POST", "/api/v1/private/checkins"), before);
}

TEST_F(CheckInControllerTest, ADrawNeedsOneChanceInTheTwoBalances) {
  // Both balances are zero, so the draw ends without a prize, a request or a toast.
  wheel({{"checkIns", {today}}, {"temp", 0}, {"balance", 0}});
  open();
  EXPECT_EQ(runTask(controller()->lottery()), std::nullopt);
  EXPECT_EQ(countRequests("POST", "/api/v1/private/lotteries"), 0);
  EXPECT_TRUE(toasts.empty());

  serverSummary({{"balance", 1}, {"prizes", {{{"giftType", "LOTTERY_D7"}}}}});
  const auto prize = runTask(controller()->lottery());
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->giftType, LotteryGiftType::lotteryD7);
  EXPECT_EQ(countRequests("POST", "/api/v1/private/lotteries"), 1);
  settle();
  EXPECT_EQ(state().balance, 0);
}

TEST_F(CheckInControllerTest, ADrawTakesTheLastRewardAndHoldsTheCoinsUntilTheFlight) {
  wheel({{"checkIns", {today}}, {"temp", 1}, {"coins", 10}});
  open();
  // The answer is consistent with the coins set above: 10 plus the prize of 8 gives 18. It lists
  // two rewards, and the coin reward in last place is the one the draw has to return.
  nlohmann::json answer = {
      {"beatPercent", "85%"},
      {"checkinPerformed", false},
      {"currentConsecutiveDays", 1},
      {"deviceId", 500},
      {"latestCoinBalance", 18},
      {"localDate", "2025-03-10T00:00:00"},
      {"maxConsecutiveDays", 1},
      {"tempLotteryBalance", 0},
      {"tzid", "Asia/Shanghai"},
      {"userId", 42},
      {"balance", 0},
      {"availableWatchOpportunities", 3},
      {"coinMembershipBalanceChangeId", 91},
      {"lotteryRewards", {{{"giftType", "PRO_Y2"}}, {{"giftType", "COIN"}, {"coinAmount", 8}}}}};
  backend.script("POST", "/api/v1/private/lotteries", 200, answer);
  const auto prize = runTask(controller()->lottery());
  ASSERT_TRUE(prize);
  EXPECT_EQ(*prize, (LotteryRewardModel{LotteryGiftType::coin, 8}));
  settle();
  EXPECT_EQ(state().latestCoinBalance, 18);
  // The new balance is known, but the shown one stays at 10 until startAnimation. markAnimating
  // only sets the flag, and endAnimation clears it again.
  EXPECT_EQ(state().displayedCoinBalance, 10);
  EXPECT_EQ(state().coinMembershipBalanceChangeId, 91);
  controller()->markAnimating();
  EXPECT_TRUE(state().isAnimating);
  EXPECT_EQ(state().displayedCoinBalance, 10);
  controller()->startAnimation();
  EXPECT_EQ(state().displayedCoinBalance, 18);
  controller()->endAnimation();
  EXPECT_FALSE(state().isAnimating);
}

TEST_F(CheckInControllerTest, ANewDaysCheckInHoldsTheCoinsAndSkipsTodaysReminder) {
  wheel({{"coins", 10}, {"checkInCoins", 5}});
  open();
  // Keeps the history controller alive, so that it can react to the check-in below.
  auto history = container->listen(checkInHistoryControllerProvider, [](const auto&, const auto&) {});
  // Waits for the first build to finish; only then does an empty skip list mean that no check-in
  // was found for today.
  ASSERT_TRUE(pumpUntil([&] { return !container->read(checkInHistoryControllerProvider).isLoading(); }));
  EXPECT_TRUE(notifications->skips.empty());

  const auto summary = runTask(controller()->checkIn(true));
  ASSERT_TRUE(summary);
  EXPECT_TRUE(summary->checkinPerformed);
  settle();
  // 10 coins plus 5 for the check-in, while the shown balance is held at 10.
  EXPECT_EQ(state().latestCoinBalance, 15);
  EXPECT_EQ(state().displayedCoinBalance, 10);
  // The history builds again, finds today and skips its reminder.
  ASSERT_TRUE(pumpUntil([&] { return notifications->skips.size() >= 2; }));
  EXPECT_EQ(notifications->skips[0].title, "Daily check-in rewards");
  EXPECT_EQ(notifications->skips[0].body,
            "Streak check-ins double your rewards! Grab daily bonus packs and Lucky Wheel prizes~");
  // A reload can still carry the previous value, so the loading flag is checked as well; hasValue
  // comes before the dereference.
  ASSERT_TRUE(pumpUntil([&] {
    auto v = container->read(checkInHistoryControllerProvider);
    return v.hasValue() && !v.isLoading() &&
           v.valueOrNull()->hadCheckInToday(QDate::fromString(QString::fromStdString(today), Qt::ISODate));
  }));

  // The second check-in of the day is not performed: the coins show at once.
  const auto again = runTask(controller()->checkIn(true));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->checkinPerformed);
  EXPECT_EQ(state().displayedCoinBalance, 15);
}

TEST_F(CheckInControllerTest, AFailedCheckInToastsOnlyWhenAsked) {
  open();
  backend.script("POST", "/api/v1/private/checkins", 500, {{"message", "down"}}, 2);
  EXPECT_EQ(runTask(controller()->checkIn(false)), std::nullopt);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(runTask(controller()->checkIn(true)), std::nullopt);
  // Exactly one toast for two failed calls: the first, made with false, added none.
  EXPECT_EQ(toasts, std::vector<QString>{"Check-in failed. Please try again later."});
}

TEST_F(CheckInControllerTest, AnInvitationAddsOneChanceUntilTheNextSummary) {
  wheel({{"checkIns", {today}}, {"temp", 1}});
  open();
  // Raises the count from 1 to 2 locally. Unlike a watched ad it sets no floor, so the next
  // summary with 1 takes the extra chance away.
  controller()->inviteFriend();
  EXPECT_EQ(state().tempLotteryBalance, 2);
  serverSummary({{"temp", 1}});
  EXPECT_EQ(state().tempLotteryBalance, 1);
}

}  // namespace
}  // namespace zorva::test
