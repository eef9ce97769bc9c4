// The views' own rules: where a prize lands and how far the disc turns, the
// flight timing, the progress bar, the calendar's months and the ad control.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "feature/lucky_wheel/presentation/ads/watch_ads_state.h"
#include "feature/lucky_wheel/presentation/state/check_in_state.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_animation_controller.h"
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel.h"
#include "feature/lucky_wheel/presentation/ui/records/check_in_progress_widget.h"
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_segments.h"
#include "gen/translations.h"

namespace zorva::test {
namespace {

// Checks the calculations behind the views by calling them directly, without a window, a container
// or a running clock. Several tests keep a local table of inputs and expected results and loop
// over it, naming the row that fails. The expected numbers are mostly written out here, so a
// change to the order of the prizes, the bar's length or a layout limit has to be made in these
// tables too. Where a rule depends on the time, the test passes the time in. The wheel's angles
// are in radians, for which kPi is used.
constexpr double kPi = std::numbers::pi;

// An empty amount stands for a coin prize whose number is not given, which is a case of its own
// and not the same input as 0.
LotteryRewardModel coins(std::optional<std::int64_t> n) { return {LotteryGiftType::coin, n}; }
LotteryRewardModel member(LotteryGiftType t) { return {t, std::nullopt}; }

// Coins lie on the even segments and memberships on the odd ones. Together the rows reach all
// twelve segments.
TEST(WheelSegmentsTest, EveryPrizeLandsOnItsSegment) {
  struct Case {
    LotteryRewardModel prize;
    int segment;
  };
  // Amounts have to match exactly: 4 goes neither to the segment of 3 nor to that of 5.
  const std::vector<Case> cases = {
      {coins(10), 0}, {coins(5), 2}, {coins(3), 4}, {coins(2), 6}, {coins(1), 8},
      // Amounts without a segment of their own go to the random-coin segment.
      {coins(4), 10}, {coins(8), 10}, {coins(20), 10}, {coins(std::nullopt), 10}, {coins(0), 10},
      {member(LotteryGiftType::premiumY1), 1}, {member(LotteryGiftType::lotteryD7), 3},
      {member(LotteryGiftType::proY2), 5}, {member(LotteryGiftType::lotteryM1), 7},
      {member(LotteryGiftType::premiumY2), 9}, {member(LotteryGiftType::lotteryD3), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prize.toString().toStdString());
    EXPECT_EQ(selectedGiftIndex(c.prize), c.segment);
  }
}

TEST(WheelSegmentsTest, TheFinalAngleCentresThePointerOnTheSegment) {
  // Segment 0 has its middle at 15 degrees, so after ten full turns the disc goes on by 360 - 15 =
  // 345 degrees, which is 11 * 30 + 15. Segment 11 has its middle at 345 degrees and needs only
  // the last 15.
  EXPECT_DOUBLE_EQ(rotationAngle(coins(10), 10), 10 * 2 * kPi + 11 * kPi / 6 + kPi / 12);
  EXPECT_DOUBLE_EQ(rotationAngle(member(LotteryGiftType::lotteryD3), 5), 5 * 2 * kPi + kPi / 12);
  // After the turn the segment's middle (30k + 15 degrees) stands at 12 o'clock.
  for (int k = 0; k < kWheelSegmentCount; ++k) {
    // The prize of each segment is passed back in, so this also fails if a segment's own prize is
    // sent to another segment.
    const double angle = rotationAngle(wheelSegments[k], 10);
    const double middle = (30.0 * k + 15) * kPi / 180;
    const double atPointer = std::fmod(middle + angle, 2 * kPi);
    // An angle just under a full turn is as close to the pointer as one just over 0, so the
    // shorter way round is compared.
    EXPECT_NEAR(std::min(atPointer, 2 * kPi - atPointer), 0, 1e-9) << "segment " << k;
  }
}

TEST(FlyingAnimationConfigTest, StaggerAndDurationFollowTheCount) {
  struct Case {
    int count;
    int stagger;
  };
  // The counts stand on both sides of each change: 1, 2 to 4, 5 to 8, 9 to 12, and 13. The delay
  // does not simply fall with the count but is longest from 5 to 8.
  for (const Case c : {Case{1, 0}, {2, 120}, {4, 120}, {5, 140}, {8, 140}, {9, 100}, {12, 100}, {13, 80}}) {
    EXPECT_EQ(FlyingAnimationConfig::make(c.count, false, std::nullopt).staggerDelay.count(), c.stagger) << c.count;
  }
  EXPECT_EQ(FlyingAnimationConfig::make(1, false, std::nullopt).duration.count(), 1200);
  // A duration that is passed in is used as it is, in place of the 1200 ms above.
  EXPECT_EQ(FlyingAnimationConfig::make(8, true, Milliseconds(1760)).duration.count(), 1760);
}

TEST(CheckInProgressTest, StatusLineFillAndNodesByStreak) {
  const auto t = buildTranslations(AppLocale::en);
  // A bar 344 wide: a track of 300, half of it 150.
  struct Case {
    long long c;
    const char* status;
    double fill;
    bool first, middle, last;
  };
  // The days left count towards the next goal: 7 - 1 = 6 at a streak of 1, and 30 - 7 = 23 at 7,
  // where the goal changes. A streak of 45 shows that nothing grows past 30.
  const std::vector<Case> cases = {
      {0, "Check in for 7 days, get 2 entries per day", 0, false, false, false},
      {1, "Check in for 6 more days to get 2 entries per day", 0, true, false, false},
      {6, "Check in for 1 more days to get 2 entries per day", 150, true, false, false},
      {7, "Check in for 23 more days to get 3 entries per day", 162, true, true, false},
      {29, "Check in for 1 more days to get 3 entries per day", 150 + 22.0 / 24 * 150 + 12, true, true, false},
      {30, "Challenge complete! 3 entries per day", 300, true, true, true},
      {45, "Challenge complete! 3 entries per day", 300, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(CheckInProgressWidget::statusLine(c.c, *t).toStdString(), c.status);
    // From 7 days on, the expected fill is the first half, a share of the second and 12 more: 150
    // + 0 + 12 = 162 at 7, and 150 + 137.5 + 12 = 299.5 at 29.
    EXPECT_DOUBLE_EQ(CheckInProgressWidget::fillLength(c.c, 344), c.fill);
    // The three nodes are reached at 1, 7 and 30 days.
    EXPECT_EQ(CheckInProgressWidget::nodeReached(0, c.c), c.first);
    EXPECT_EQ(CheckInProgressWidget::nodeReached(1, c.c), c.middle);
    EXPECT_EQ(CheckInProgressWidget::nodeReached(2, c.c), c.last);
  }
}

TEST(CustomCalendarTest, MonthsRunToTheFifthMonthAheadInSundayFirstWeeks) {
  // December and five months is May of the next year, and the day of the month plays no part.
  EXPECT_EQ(CustomCalendar::lastDay(QDate(2025, 12, 15)), QDate(2026, 5, 31));
  // The 31st has no match in June, so the result has to be the month's real end, the 30th.
  EXPECT_EQ(CustomCalendar::lastDay(QDate(2025, 1, 31)), QDate(2025, 6, 30));
  EXPECT_EQ(CustomCalendar::lastDay(QDate(2024, 9, 1)), QDate(2025, 2, 28));
  // March 2025 starts on a Saturday: six weeks, from Sunday 23 February.
  const auto march = CustomCalendar::gridOf(QDate(2025, 3, 10));
  // 6 days of February and 31 of March make 37 cells, filled up to whole weeks: 42. The last 5 are
  // the first days of April.
  ASSERT_EQ(march.size(), 42u);
  EXPECT_EQ(march.front(), QDate(2025, 2, 23));
  EXPECT_EQ(march.back(), QDate(2025, 4, 5));
  // February 2026 starts on a Sunday and fills four weeks exactly.
  const auto feb = CustomCalendar::gridOf(QDate(2026, 2, 1));
  EXPECT_EQ(feb.size(), 28u);
  EXPECT_EQ(feb.front(), QDate(2026, 2, 1));
}

TEST(RewardOverlayRulesTest, CoinPicturesCardsAndTheCheckInSum) {
  // 7 has no picture of its own and gets the general one, as does a prize without an amount.
  EXPECT_EQ(GiftWinOverlay::coinPicture(7), RewardPicture::lotteryCoin);
  EXPECT_EQ(GiftWinOverlay::coinPicture(10), RewardPicture::lotteryCoins10);
  EXPECT_EQ(GiftWinOverlay::coinPicture(2), RewardPicture::lotteryCoins2);
  EXPECT_EQ(GiftWinOverlay::coinPicture(std::nullopt), RewardPicture::lotteryCoin);
  EXPECT_EQ(GiftWinOverlay::membershipCard(LotteryGiftType::lotteryM1), QeltVipCardType::std);
  EXPECT_EQ(GiftWinOverlay::membershipCard(LotteryGiftType::proY2), QeltVipCardType::pro);
  EXPECT_EQ(GiftWinOverlay::membershipCard(LotteryGiftType::premiumY1), QeltVipCardType::premium);
  auto dto = [](LotteryGiftType t, std::optional<std::int64_t> n) {
    LotteryRewardDto d;
    d.giftType = t;
    d.coinAmount = n;
    return d;
  };
  // 3 + 2 = 5: the membership in the list adds nothing to the sum.
  EXPECT_EQ(TodayGiftOverlay::calculateCoinReward({dto(LotteryGiftType::coin, 3), dto(LotteryGiftType::coin, 2),
                                                   dto(LotteryGiftType::lotteryD7, std::nullopt)}),
            5);
  // A list without coins gives 0 and not an empty value.
  EXPECT_EQ(TodayGiftOverlay::calculateCoinReward({dto(LotteryGiftType::lotteryD7, std::nullopt)}), 0);
  // A coin entry without an amount counts 0 (it printed "+null" before).
  EXPECT_EQ(TodayGiftOverlay::calculateCoinReward({dto(LotteryGiftType::coin, std::nullopt), dto(LotteryGiftType::coin, 4)}), 4);
}

TEST(LuckyWheelLayoutTest, ScaleInsetAndGapByWindow) {
  struct Case {
    QSizeF window;
    double scale, inset, gap;
  };
  // In the wide windows the height sets the scale, but never below 1: 1600 / 812 is about 1.97,
  // while 800 / 812 would shrink the view and is held at 1. The narrow windows stay at 1 although
  // 900 / 812 is more, and they have no inset.
  for (const Case c : {Case{{1280, 800}, 1, 88, 1}, {{2000, 1600}, 1600.0 / 812, 88, 1600.0 / 812},
                       {{599, 900}, 1, 0, 1}, {{420, 860}, 1, 0, 1}}) {
    const auto l = LuckyWheel::layoutFor(c.window);
    EXPECT_NEAR(l.scale, c.scale, 1e-9) << c.window.width();
    EXPECT_EQ(l.inset, c.inset) << c.window.width();
    EXPECT_NEAR(l.gap, c.gap, 1e-9) << c.window.width();
  }
}

TEST(InviteModalSizesTest, PictureAndMarginsFollowTheWidth) {
  // The content is the width without both margins: 240 - 2 * 20 = 200. The picture takes the full
  // 240.
  const auto narrow = InviteModal::sizesFor(240, 20);  // content 200
  EXPECT_EQ(narrow.contentWidth, 200);
  EXPECT_EQ(narrow.pictureWidth, 240);
  // The picture keeps its proportions: 240 * 229 / 306 is about 179.6.
  EXPECT_NEAR(narrow.pictureHeight, 179.6, 0.05);
  const auto wide = InviteModal::sizesFor(640, 20);  // content 600
  // With more room than it needs, the picture stops at its full size of 306 by 229.
  EXPECT_EQ(wide.pictureWidth, 306);
  EXPECT_EQ(wide.pictureHeight, 229);
  // A margin of 40 is cut to 28.
  EXPECT_EQ(InviteModal::sizesFor(640, 40).margin, 28);
}

TEST(AdControlTest, TheWatchAdControlByStateAndAd) {
  using C = AdditionLotteryChanceBottomSheet::AdControl;
  // A fixed time lets the cases place the recovery exactly 60 seconds before or after it.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'740'000'000);
  auto st = [](long long remain, std::optional<QDateTime> next) {
    CheckInState s;
    s.remainWatchAdsCount = remain;
    s.nextWatchAdsRecoveryAt = next;
    return s;
  };
  WatchAdsState idle, loading, failed;
  loading.isLoading = true;
  failed.error = QStringLiteral("unavailable");
  struct Case {
    const char* name;
    CheckInState s;
    WatchAdsState ads;
    C control;
    bool enabled;
  };
  // The first row also has a recovery time ahead, which shows that a count of 0 is looked at
  // before the wait. A recovery time that has passed counts like none at all. A negative count
  // does not read as completed, but its button is off.
  const std::vector<Case> cases = {
      {"none left", st(0, now.addSecs(60)), idle, C::completed, false},
      {"recovering", st(2, now.addSecs(60)), idle, C::later, false},
      {"recovered", st(1, now.addSecs(-60)), idle, C::watch, true},
      {"no recovery time", st(1, std::nullopt), idle, C::watch, true},
      {"negative count", st(-1, std::nullopt), idle, C::watch, false},
      {"loading", st(1, std::nullopt), loading, C::loading, true},
      {"failed before", st(1, std::nullopt), failed, C::retry, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto choice = AdditionLotteryChanceBottomSheet::chooseAdControl(c.s, c.ads, now);
    EXPECT_EQ(choice.control, c.control);
    EXPECT_EQ(choice.enabled, c.enabled);
  }
}

}  // namespace
}  // namespace zorva::test
