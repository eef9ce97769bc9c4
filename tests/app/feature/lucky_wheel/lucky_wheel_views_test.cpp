// The lucky wheel views end to end: the page's automatic check-in, the gift
// and coin flight, a draw that stops on the fake backend's prize, the paw's
// short spin, the streak overlays, the overlays' close icon, the flights'
// registry, the extra-chances sheet on the desktop and the invite dialog.
#include <QLabel>
#include <QPointer>
#include <cmath>
#include <numbers>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/text/animated_counter.h"
#include "component/tooltip/tooltip_bubble.h"
#include "core/preferences/preferences.h"
#include "core/share/share_sheet_provider.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_animation_controller.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"
#include "feature/lucky_wheel/presentation/ui/guide/lucky_wheel_guide.h"
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"
#include "feature/lucky_wheel/presentation/ui/overlay/auto_exchange_pure_vip_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/continuous_reward_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"
#include "feature/lucky_wheel/presentation/ui/page/gold_info_card.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel_appbar.h"
#include "feature/lucky_wheel/presentation/ui/records/check_in_progress_widget.h"
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_segments.h"
#include "feature/user/presentation/user_controller.h"
#include "lucky_wheel_view_test.h"
#include "platform/ui/dialog_route.h"
#include "recording_share_sheet.h"

namespace zorva::test {
namespace {

// One full turn in radians, the unit of the wheel's angles. The pending spin makes 10 such turns
// in 5,000 ms, so 1,232 ms amount to 2.464 turns, or about 15.48 rad.
constexpr double kTwoPi = 2 * std::numbers::pi;

// Stands in for the user controller and answers with a fixed model, without a request. The tests
// hand it to the container through an override whose lambda holds its own copy of the model, so a
// rebuilt provider starts from the same user again.
class ScriptedUser : public UserController {
 public:
  explicit ScriptedUser(UserModel u) : user_(std::move(u)) {}
  QCoro::Task<UserModel> build() override { co_return user_; }

 private:
  UserModel user_;
};

class LuckyWheelPageTest : public LuckyWheelViewTest {
 protected:
  // The count of finished check-ins is taken before the page exists, because showing the page
  // starts its check-in and settle() may already see the answer; taken later, it could include
  // that answer and waitForCheckIn() would time out. The window owns the page as its parent, so a
  // test that deletes the page early must also clear the pointer.
  LuckyWheel* openPage() {
    checkInsBefore = logs->count("CheckIn completed");
    page = new LuckyWheel(*container, {}, window.get());
    page->setGeometry(window->rect());
    page->show();
    settle();
    return page;
  }
  // The check-in of the page opened last has answered (an earlier page's
  // does not count: its stored row may still be what the counter shows).
  void waitForCheckIn() {
    // The log keeps growing through a test, so the wait compares with the count saved by
    // openPage() instead of with a fixed number. With one check-in logged earlier, the count has
    // to reach 2.
    ASSERT_TRUE(pumpUntil([&] { return logs->count("CheckIn completed") > checkInsBefore; }));
    settle();
  }
  Wheel* wheelView() { return page->wheel(); }
  // Reads the controller in the container, not the widget: assertions can thus compare what the
  // draw has decided with what the disc shows, which are two different things while a spin is
  // running.
  WheelState wheelState() { return container->read(wheelControllerProvider); }
  // Sends the press and lets pending events run, but does not move the clock. A draw is then under
  // way without its prize; tests pump until the state has a reward before they step through the
  // spin.
  void pressDraw() {
    QTest::mouseClick(wheelView()->drawButton(), Qt::LeftButton);
    settle();
  }
  // The today's-gift, streak, prize and exchange overlays share this object name, so the helper
  // serves them all and returns the first match in the window. It is null when no overlay is open,
  // and click() dereferences its argument, so a test first has to make sure that one is showing.
  QeltButton* claim() { return find<QeltButton>("reward_overlay.accept"); }

  LuckyWheel* page = nullptr;
  int checkInsBefore = 0;
};

// Follows a check-in from the answer to the landed coins. The account starts with 12 coins and a
// streak of 2; the check-in adds 5 coins and makes the streak 3. State and display part on
// purpose: the state holds 17 as soon as the answer is in, while the counter stays at 12 until the
// claim starts the flight.
TEST_F(LuckyWheelPageTest, ANewDaySendsOneCheckInShowsTheGiftAndCountsToTheNewBalance) {
  wheel({{"checkInCoins", 5}, {"streak", 2}, {"checkIns", {"2024-12-23"}}, {"coins", 12}});
  openPage();
  ASSERT_TRUE(pumpUntil([&] { return find<TodayGiftOverlay>() != nullptr; }));
  settle();
  EXPECT_EQ(countRequests("POST", "/api/v1/private/checkins"), 1);
  EXPECT_EQ(logs->count(QStringLiteral("🔵 LuckyWheel initState called - Instance #%1").arg(page->instanceId())), 1);
  EXPECT_EQ(logs->count(QStringLiteral("🟢 Instance #%1: Starting checkIn...").arg(page->instanceId())), 1);
  EXPECT_EQ(find<QLabel>("today_gift_overlay.desc")->text(), "Coins +5, entries +1");
  // The card keeps the old count until the flight starts.
  EXPECT_EQ(state().latestCoinBalance, 17);
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 12);

  click(claim());
  // The flight is created inside the claim's handler and is not returned to the caller, so the
  // test picks it up from the controller's record of the last one started.
  auto* flight = FlyingAnimationController::lastStarted();
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(flight->config().itemCount, 8);
  EXPECT_TRUE(state().isAnimating);
  EXPECT_TRUE(page->property("zorvaRefusesPop").toBool()) << "no back navigation during the flight";
  EXPECT_TRUE(page->goldCard()->counter()->isCounting());
  // The copies land around the coin icon: -12, 0, +12 across and 0, +6 down.
  const auto& ends = flight->endPositions();
  ASSERT_EQ(ends.size(), 8u);
  // Copy 1 has no sideways offset and copy 0 none downwards, so they serve as the zero points.
  // Copy 5, for example, has 5 % 3 = 2 and 5 % 2 = 1 and lands 12 right and 6 down. Starts are 140
  // ms apart as a share of the whole flight: the last copy begins at 980 of 1,760 ms, about 0.557.
  for (int i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(ends[i].x() - ends[1].x(), ((i % 3) - 1) * 12.0) << i;
    EXPECT_DOUBLE_EQ(ends[i].y() - ends[0].y(), (i % 2) * 6.0) << i;
    EXPECT_DOUBLE_EQ(flight->begin(i), i * 140.0 / 1760) << i;
  }
  // 1,760 ms are exactly 110 frames of 16 ms, so the last frame falls on the end of the flight.
  // Counter, animating mark and back navigation are all checked at that one moment, since they
  // have to be released together.
  step(Milliseconds(1760));
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 17);
  EXPECT_FALSE(state().isAnimating);
  EXPECT_FALSE(page->property("zorvaRefusesPop").toBool());
  // Waits past the 400 ms after which a streak overlay would have opened, otherwise its absence
  // would prove nothing.
  step(Milliseconds(500));
  EXPECT_EQ(find<ContinuousRewardOverlay>(), nullptr) << "a 3-day streak has no streak overlay";
}

// The day's check-in raises the streak by one before the overlays are chosen: 6 becomes 7 and
// gives one overlay, 29 becomes 30 and gives two, the ordinary one first and the thirty-day one
// after it.
TEST_F(LuckyWheelPageTest, StreakOverlaysFollowTheFlightOnTime) {
  struct Case {
    int streakBefore;
    std::vector<bool> overlays;  // isThirtyDayReward, in order
  };
  for (const Case& c : {Case{6, {false}}, Case{29, {false, true}}}) {
    SCOPED_TRACE(c.streakBefore);
    // Each case gets a new container and window. The previous page goes with its window, so the
    // page pointer is stale from here until openPage() sets it again.
    useLocale(AppLocale::en);
    wheel({{"streak", c.streakBefore}, {"checkIns", {"2024-12-23"}}});
    openPage();
    ASSERT_TRUE(pumpUntil([&] { return find<TodayGiftOverlay>() != nullptr; }));
    click(claim());
    step(Milliseconds(1760));
    // 100 ms after landing the streak is read, 300 ms later the first overlay opens.
    step(Milliseconds(399));
    EXPECT_EQ(find<ContinuousRewardOverlay>(), nullptr);
    // The step before ended at 399 ms, its last frame cut to 15 ms. These 17 ms reach 416 and so
    // cross the 400 ms mark, which pins the opening time to within a frame or so.
    step(Milliseconds(17));
    for (std::size_t i = 0; i < c.overlays.size(); ++i) {
      auto* overlay = find<ContinuousRewardOverlay>();
      ASSERT_NE(overlay, nullptr) << i;
      EXPECT_EQ(overlay->isThirtyDayReward(), c.overlays[i]);
      EXPECT_EQ(find<QLabel>("continuous_reward_overlay.extra")->text(),
                c.overlays[i] ? "Entries +2" : "Entries +1");
      // Claiming closes the overlay on show, and the next one follows within the 300 ms stepped
      // below. After the last overlay the same wait shows that the chain has ended.
      click(claim());
      step(Milliseconds(300));
    }
    EXPECT_EQ(find<ContinuousRewardOverlay>(), nullptr);
  }
}

// Walks one draw along its timeline, measured from the arrival of the prize: rest at 5,000 ms,
// overlay at 5,600 and idle at 6,600. Most marks are checked from both sides, first a few
// milliseconds early and then exactly on time, so a change of any of these delays shows up here.
TEST_F(LuckyWheelPageTest, ADrawStopsOnTheFakesPrizeWithTheOverlayAndIdleOnTime) {
  wheel({{"checkIns", {today}},
         {"temp", 2},
         {"coins", 30},
         {"lotteryDelayMs", 400},
         {"prizes", {{{"giftType", "COIN"}, {"coinAmount", 20}}}}});
  openPage();
  waitForCheckIn();
  EXPECT_EQ(find<TodayGiftOverlay>(), nullptr) << "today's check-in was made already";
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 30);
  pressDraw();
  EXPECT_TRUE(wheelState().isSpinning());
  EXPECT_FALSE(wheelState().reward.has_value());
  EXPECT_TRUE(wheelView()->isDrawing());
  // The pending cycle: 10 turns per 5,000 ms, linear.
  advanceOnly(Milliseconds(1232));
  // The event loop has not run since the press, so an answer cannot have been handled and the disc
  // must still be in its pending cycle. The tolerance is the distance covered in one 16 ms frame,
  // 0.032 turns, because the cycle may have begun up to a frame away from the test's zero.
  const double pending = wheelView()->angle();
  EXPECT_NEAR(pending, 1232.0 / 5000 * 10 * kTwoPi, 16.0 / 5000 * 10 * kTwoPi);
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  // Re-planned from where the disc stands: no jump.
  EXPECT_NEAR(wheelView()->angle(), std::fmod(pending, kTwoPi), 1e-9);
  // The same prize the backend was given. It is needed to work out the resting angle with the
  // wheel's own function instead of a copied number.
  const LotteryRewardModel prize{LotteryGiftType::coin, 20};
  // 4,992 ms are 312 whole frames, the last one before the stop; the 8 ms step further down
  // completes the 5,000. Stepping 5,000 at once would not notice a spin that ended too early.
  step(Milliseconds(4992));
  EXPECT_TRUE(wheelView()->isSpinRunning());
  EXPECT_GT(wheelView()->angle(), std::fmod(pending, kTwoPi));
  step(Milliseconds(8));
  EXPECT_FALSE(wheelView()->isSpinRunning());
  // The 10 passed to rotationAngle matches the ten turns of the long spin, as the 5 in the paw
  // test matches the short one. It has nothing to do with the lit segment, which merely happens to
  // be number 10 as well.
  EXPECT_DOUBLE_EQ(wheelView()->angle(), rotationAngle(prize, 10));
  EXPECT_EQ(wheelView()->litSegment(), 10);
  step(Milliseconds(592));
  EXPECT_EQ(find<GiftWinOverlay>(), nullptr);
  step(Milliseconds(8));
  ASSERT_NE(find<GiftWinOverlay>(), nullptr) << "the prize overlay at stop + 600";
  EXPECT_EQ(find<QLabel>("gift_win_overlay.label")->text(), "+20");
  EXPECT_FALSE(state().isAnimating);
  step(Milliseconds(992));
  EXPECT_EQ(wheelView()->litSegment(), 10);
  step(Milliseconds(8));
  EXPECT_EQ(wheelState(), WheelState::idle()) << "idle at stop + 1,600";
  EXPECT_EQ(wheelView()->litSegment(), std::nullopt);
  click(claim());
  step(Milliseconds(1760));
  // 30 coins plus the prize of 20. As after a check-in, the counter gets there with the flight and
  // not with the server's answer.
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 50);
  EXPECT_EQ(state().totalLotteryBalance(), 1);
}

// Resizes in the two delicate phases of a draw: while the request is pending and while the disc
// comes to rest. A layout that rebuilt the wheel would destroy the widget that waits for the
// prize, so the test compares widget pointers and then follows the same draw to its end.
TEST_F(LuckyWheelPageTest, ADrawCarriesOnThroughResizesAcrossTheScaleStepsAndTheNarrowWidth) {
  wheel({{"checkIns", {today}},
         {"temp", 2},
         {"coins", 30},
         {"lotteryDelayMs", 400},
         {"prizes", {{{"giftType", "COIN"}, {"coinAmount", 20}}}}});
  openPage();
  waitForCheckIn();
  Wheel* const drawing = wheelView();
  GoldInfoCard* const card = page->goldCard();
  const double scale = drawing->scale();
  // The window has no layout that would pass its size on, so the page is given the new rectangle
  // by hand.
  const auto resize = [&](QSize size) {
    window->resize(size);
    page->setGeometry(window->rect());
    settle();
  };
  pressDraw();
  ASSERT_TRUE(drawing->isDrawing());
  // Taller than 812 on a wide window: a larger scale while the request runs.
  resize(QSize(1280, 1100));
  EXPECT_GT(page->currentLayout().scale, scale);
  EXPECT_EQ(page->wheel(), drawing) << "the running wheel is kept";
  EXPECT_EQ(page->goldCard(), card);
  EXPECT_DOUBLE_EQ(drawing->scale(), page->currentLayout().scale);
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  // Narrower than 600 while it comes to rest.
  step(Milliseconds(2000));
  resize(QSize(500, 800));
  EXPECT_EQ(page->currentLayout().inset, 0);
  EXPECT_EQ(page->wheel(), drawing);
  EXPECT_TRUE(drawing->isSpinRunning());
  // 2,000 ms of the spin have already passed, so the 3,000 complete its 5,000 and the 600 lead to
  // the overlay. The resize must not restart or lengthen the spin, or the prize would not be up
  // yet.
  step(Milliseconds(3000 + 600));
  ASSERT_NE(find<GiftWinOverlay>(), nullptr) << "the prize is announced";
  step(Milliseconds(1000));
  EXPECT_EQ(wheelState(), WheelState::idle());
  click(claim());
  step(Milliseconds(1760));
  EXPECT_EQ(card->counter()->shownValue(), 50);
  EXPECT_FALSE(drawing->drawButton()->qeltParams().disabled) << "\"Draw now\" is usable again";
  EXPECT_FALSE(drawing->isDrawing());
}

// The prize flies in right after its overlay closes and the page holds back
// navigation meanwhile; a back tapped then is not lost: it goes back once,
// when the flight has landed.
TEST_F(LuckyWheelPageTest, ABackTappedWhileThePrizeFliesGoesBackWhenItLands) {
  wheel({{"checkIns", {today}},
         {"temp", 1},
         {"coins", 30},
         {"lotteryDelayMs", 100},
         {"prizes", {{{"giftType", "COIN"}, {"coinAmount", 20}}}}});
  // Counts the back actions that get through. The page is built by hand here because openPage()
  // passes no actions; the check-in count still has to be saved before the page is created, as
  // waitForCheckIn() relies on it.
  int backs = 0;
  LuckyWheelAppbarActions actions;
  actions.onBack = [&] { ++backs; };
  checkInsBefore = logs->count("CheckIn completed");
  page = new LuckyWheel(*container, actions, window.get());
  page->setGeometry(window->rect());
  page->show();
  settle();
  waitForCheckIn();
  pressDraw();
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  step(Milliseconds(5000 + 600));
  ASSERT_NE(claim(), nullptr);
  click(claim());
  step(Milliseconds(32));
  ASSERT_TRUE(state().isAnimating) << "premise: the flight holds the page";
  click(page->appbar()->backButton());
  // With the 32 ms before the tap the flight is now at 532 of 1,760 ms, so the back must still be
  // pending. The next 1,400 ms bring it to 1,932, past the landing, and the last 500 would reveal
  // a second back.
  step(Milliseconds(500));
  EXPECT_EQ(backs, 0) << "not while the flight runs";
  step(Milliseconds(1400));
  EXPECT_FALSE(state().isAnimating);
  EXPECT_EQ(backs, 1) << "the tap during the flight goes back once it landed";
  step(Milliseconds(500));
  EXPECT_EQ(backs, 1);
}

// A tap on the paw during a draw shortens the spin from 5,000 to 1,600 ms and from ten turns to
// five. The idle tap first shows that the paw alone neither spins the disc nor needs a draw to be
// remembered.
TEST_F(LuckyWheelPageTest, APawTapMakesItFiveTurnsIn1600Ms) {
  wheel({{"checkIns", {today}}, {"temp", 2}, {"lotteryDelayMs", 300}, {"prizes", {{{"giftType", "PRO_Y2"}}}}});
  openPage();
  waitForCheckIn();
  // Idle: the not-ready tip, no spin, and the paw is remembered as tapped.
  click(wheelView()->paw());
  EXPECT_FALSE(wheelView()->isSpinRunning());
  EXPECT_TRUE(container->read(Preferences::isPawClicked));
  pressDraw();
  click(wheelView()->paw());
  EXPECT_TRUE(wheelView()->isSlowSpin());
  EXPECT_EQ(wheelView()->spinDuration().count(), 1600);
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  // The arrival of the prize plans the spin anew from where the disc stands. The short duration
  // chosen by the tap has to survive that, otherwise the wheel would fall back to 5,000 ms.
  EXPECT_EQ(wheelView()->spinDuration().count(), 1600);
  // 1,584 ms are 99 frames; the spin must still be running then and end with the hundredth, at
  // 1,600.
  step(Milliseconds(1584));
  EXPECT_TRUE(wheelView()->isSpinRunning());
  step(Milliseconds(16));
  EXPECT_FALSE(wheelView()->isSpinRunning());
  EXPECT_DOUBLE_EQ(wheelView()->angle(), rotationAngle({LotteryGiftType::proY2, std::nullopt}, 5));
  EXPECT_EQ(wheelView()->litSegment(), 5);
}

TEST_F(LuckyWheelPageTest, WithoutChancesTheDrawButtonOpensTheSheet) {
  // Both balances are set to zero, since a chance left in either could still pay for a draw. The
  // missing lottery request below shows that the page decides this itself and does not ask the
  // server.
  wheel({{"checkIns", {today}}, {"temp", 0}, {"balance", 0}});
  openPage();
  waitForCheckIn();
  pressDraw();
  EXPECT_NE(find<AdditionLotteryChanceBottomSheet>(), nullptr);
  EXPECT_FALSE(wheelView()->isSpinRunning());
  EXPECT_EQ(countRequests("POST", "/api/v1/private/lotteries"), 0);
}

TEST_F(LuckyWheelPageTest, TheDrawButtonIsNamedAndTakesEnterAndSpace) {
  wheel({{"checkIns", {today}}, {"temp", 3}});
  openPage();
  waitForCheckIn();
  QeltButton* draw = wheelView()->drawButton();
  EXPECT_EQ(draw->accessibleName(), "Draw now");
  // Goes through all widgets under the page and picks the two button types by dynamic_cast, as
  // they cannot be looked up by meta-object. A button added to the page later is covered without a
  // change here; without an accessible name, one that shows just an icon would have nothing to
  // announce.
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (dynamic_cast<QeltIconButton*>(w) || dynamic_cast<QeltButton*>(w))
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
  draw->setFocus();
  QTest::keyClick(draw, Qt::Key_Return);
  settle();
  EXPECT_TRUE(wheelState().isSpinning()) << "Enter draws";
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  // Steps through the spin, the overlay delay and the return to idle in one go. The draw button
  // takes the next key press as a new draw, so the wheel has to be idle and the claimed prize
  // landed before Space is tried.
  step(Milliseconds(5000 + 600 + 1000));
  click(claim());
  step(Milliseconds(1760));
  EXPECT_EQ(wheelState(), WheelState::idle());
  QTest::keyClick(draw, Qt::Key_Space);
  settle();
  EXPECT_TRUE(wheelState().isSpinning()) << "Space draws";
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  step(Milliseconds(5000 + 600));
}

// Views wait on overlays and on the network in coroutines, and both waits can outlast the view.
// The test deletes the page during each kind of wait and checks that the steps meant for the page
// are dropped, while the controller, kept alive by openState(), still finishes its own work.
TEST_F(LuckyWheelPageTest, StepsAfterAWaitRunOnlyWhileTheViewLives) {
  // The page goes while its gift overlay is open: no flight follows the claim.
  wheel({{"checkIns", {"2024-12-23"}}, {"streak", 1}, {"temp", 0}, {"lotteryHold", true}});
  openState();  // the controller outlives the pages here
  openPage();
  ASSERT_TRUE(pumpUntil([&] { return find<TodayGiftOverlay>() != nullptr; }));
  // Remembered so that the claim below can be shown to start no flight: the last started one must
  // still be the same.
  auto* before = FlyingAnimationController::lastStarted();
  delete page;
  page = nullptr;
  settle();
  click(claim());
  step(Milliseconds(2000));
  EXPECT_EQ(FlyingAnimationController::lastStarted(), before);
  EXPECT_FALSE(state().isAnimating);
  // The wheel goes while its draw waits for the prize: the draw ends there.
  openPage();
  ASSERT_TRUE(pumpUntil([&] { return logs->count("CheckIn completed") >= 2; }));
  settle();
  pressDraw();
  EXPECT_TRUE(wheelState().isSpinning());
  EXPECT_TRUE(state().isAnimating);
  // The page may go only after the request has reached the server. Deleted earlier, it could take
  // the draw with it before there is an answer to wait for.
  ASSERT_TRUE(pumpUntil([&] { return countRequests("POST", "/api/v1/private/lotteries") == 1; }));
  delete page;
  page = nullptr;
  settle();
  // Only now does the prize arrive, to a draw whose wheel is gone.
  ASSERT_EQ(state().tempLotteryBalance, 1);
  wheel({{"lotteryHold", false}});
  // The draw's answer took the chance; nothing of the wheel's sequence follows.
  ASSERT_TRUE(pumpUntil([&] { return state().tempLotteryBalance == 0 && !state().isAnimating; }));
  // 7,000 ms exceed the 6,600 of spin, overlay delay and return to idle, so a surviving sequence
  // would have shown its overlay by now.
  step(Milliseconds(7000));
  EXPECT_EQ(find<GiftWinOverlay>(), nullptr);
}

TEST_F(LuckyWheelPageTest, TheListStarts40BelowTheBarWithoutSidePadding) {
  wheel({{"checkIns", {today}}});
  openPage();
  waitForCheckIn();
  QWidget* content = page->findChild<QWidget*>("lucky_wheel.content");
  ASSERT_NE(content, nullptr);
  // The card's position is mapped into the content widget, because the card may sit in nested
  // containers and its own coordinates would then be relative to its direct parent.
  const QRect card(page->goldCard()->mapTo(content, QPoint(0, 0)), page->goldCard()->size());
  EXPECT_EQ(card.left(), 0);
  EXPECT_EQ(card.width(), content->width());
  EXPECT_EQ(card.top(), 40);
}

// A draw that gets no prize stops the disc where it stands and undoes every mark.
TEST_F(LuckyWheelPageTest, AFailedDrawStopsInPlaceWithAToastAndLeavesThePageUsable) {
  // breakDraw spoils the server just before the press, and toast is the exact message expected.
  // The cases differ in where the draw fails: the server refuses it, the server breaks, or an
  // answer comes whose reward cannot be read, which has a message of its own.
  struct Case {
    const char* name;
    std::function<void()> breakDraw;
    const char* toast;
  };
  const Case cases[] = {
      // The page still counts two chances; the server has none left.
      {"out of chances", [this] { wheel({{"temp", 0}, {"balance", 0}}); },
       "Something went wrong. Please try again later."},
      {"server error",
       [this] {
         // The same case draws again further down and expects a prize, so the scripted 500 has to
         // be used up by the first request.
         backend.script("POST", "/api/v1/private/lotteries", 500, {{"errorCode", "OTHER"}});
       },
       "Something went wrong. Please try again later."},
      {"unreadable reward", [this] { wheel({{"badGiftType", true}}); },
       "An unknown error occurred. Please try again later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useLocale(AppLocale::en);
    toasts.clear();
    wheel({{"checkIns", {today}}, {"temp", 2}, {"coins", 30}, {"badGiftType", false}});
    openPage();
    waitForCheckIn();
    // Comes after the check-in, when the page has already loaded its two chances. Emptied earlier,
    // the account would look out of chances to the page too, and the button would open the sheet
    // instead of sending the draw.
    c.breakDraw();
    pressDraw();
    ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    settle();
    // Compares the whole list, so a second toast for the same failure is an error as well.
    EXPECT_EQ(toasts, std::vector<QString>{c.toast});
    EXPECT_EQ(wheelState(), WheelState::idle());
    EXPECT_FALSE(wheelView()->isDrawing());
    EXPECT_FALSE(wheelView()->isSpinRunning());
    // The resting angle depends on when the failure arrived, so it is not predicted. It is read
    // once and must be the same after another 1,000 ms.
    const double rest = wheelView()->angle();
    step(Milliseconds(1000));
    EXPECT_DOUBLE_EQ(wheelView()->angle(), rest) << "the disc rests where it stopped";
    EXPECT_EQ(find<GiftWinOverlay>(), nullptr);
    EXPECT_FALSE(state().isAnimating);
    EXPECT_FALSE(page->property("zorvaRefusesPop").toBool()) << "back works again";
    EXPECT_EQ(page->goldCard()->counter()->shownValue(), 30);
    // The button draws again once the server answers.
    wheel({{"temp", 2}, {"badGiftType", false}});
    pressDraw();
    EXPECT_TRUE(wheelState().isSpinning());
    ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
    step(Milliseconds(5000 + 600));
    EXPECT_NE(find<GiftWinOverlay>(), nullptr);
    // Clears the pointer together with the deferred deletion. Should the next useLocale() destroy
    // the window first, the page goes as its child and Qt drops the pending delete, so it is not
    // deleted twice.
    page->deleteLater();
    page = nullptr;
  }
}

// A membership has no coins to count, so its flight differs from the coin one: a single copy,
// 1,200 ms, aimed at the profile button, and a tip on arrival. The checks afterwards make sure
// that the page is released at landing and does not stay blocked while the tip is up.
TEST_F(LuckyWheelPageTest, AMembershipPrizeFliesItsCardToTheProfileButtonWithTheTip) {
  wheel({{"checkIns", {today}}, {"temp", 1}, {"prizes", {{{"giftType", "PRO_Y2"}}}}});
  openPage();
  waitForCheckIn();
  pressDraw();
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  step(Milliseconds(5000 + 600));
  ASSERT_NE(find<GiftWinOverlay>(), nullptr);
  auto* before = FlyingAnimationController::lastStarted();
  click(claim());
  auto* flight = FlyingAnimationController::lastStarted();
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(flight, before);
  EXPECT_EQ(flight->config().itemCount, 1);
  EXPECT_EQ(flight->config().duration.count(), 1200);
  QWidget* profile = AnimationTarget::getKey(AnimationTarget::kProfileInviteButton);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(flight->endPositions().size(), 1u);
  // The button and the flight's layer have different parents, so the centre goes through global
  // coordinates into those of the layer, in which the end positions are given.
  const QPointF centre = flight->layer()->mapFromGlobal(profile->mapToGlobal(QPointF(profile->rect().center())));
  // The one copy lands at the first spread slot, 12 left of the button's centre.
  EXPECT_NEAR(flight->endPositions()[0].x(), centre.x() - 12, 1.0);
  EXPECT_NEAR(flight->endPositions()[0].y(), centre.y(), 1.0);
  EXPECT_TRUE(state().isAnimating);
  EXPECT_TRUE(page->property("zorvaRefusesPop").toBool()) << "input waits for the card";
  // The tip shows below the button after 1,200 ms and goes 2,200 ms later.
  auto tipText = [] {
    TooltipOverlay* o = QeltTooltip::controller().overlay();
    return o && o->bubble() ? o->bubble()->text() : QString();
  };
  // 1,184 ms is the last frame before the landing, and the 32 ms after it reach 1,216. The final
  // wait of 2,600 ms leaves about 400 ms over the tip's 2,200, so that it has time to disappear.
  step(Milliseconds(1184));
  EXPECT_FALSE(QeltTooltip::controller().isShowing());
  step(Milliseconds(32));
  EXPECT_TRUE(QeltTooltip::controller().isShowing());
  EXPECT_TRUE(tipText().contains("Membership received, go check it out~")) << tipText().toStdString();
  EXPECT_FALSE(state().isAnimating) << "the flight has landed";
  EXPECT_FALSE(page->property("zorvaRefusesPop").toBool());
  EXPECT_TRUE(wheelView()->drawButton()->isEnabled());
  step(Milliseconds(2200 + 400));
  EXPECT_FALSE(QeltTooltip::controller().isShowing());
}

TEST_F(LuckyWheelPageTest, ReachingAHundredCoinsCountsToItAndTheExchangeCountsOnToTheNewBalance) {
  wheel({{"checkIns", {today}},
         {"temp", 1},
         {"coins", 90},
         {"prizes", {{{"giftType", "COIN"}, {"coinAmount", 10}}}}});
  openPage();
  waitForCheckIn();
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 90);
  // The draw lifts the server to 100 coins and exchanges them: 0 left with the exchange id.
  wheel({{"coinMembershipBalanceChangeId", 77}, {"coins", -10}});
  pressDraw();
  ASSERT_TRUE(pumpUntil([&] { return wheelState().reward.has_value(); }));
  // The balance is set to -10 so that the prize of 10 brings it to 0, just as 90 + 10 - 100 would.
  // The state thus jumps from 90 to 0 in a single answer, and the counter has to show the hundred
  // in between by itself.
  ASSERT_EQ(state().latestCoinBalance, 0);
  step(Milliseconds(5000 + 600));
  click(claim());
  EXPECT_TRUE(page->goldCard()->counter()->isCounting());
  step(Milliseconds(1760));
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 100) << "the counter stops at the hundred";
  EXPECT_EQ(find<AutoExchangePureVipOverlay>(), nullptr);
  // 112 ms are seven frames, the first frame end past the 100 ms delay. The check just above, at
  // the landing itself, shows that the overlay does not come with the coins.
  step(Milliseconds(112));
  ASSERT_NE(find<AutoExchangePureVipOverlay>(), nullptr) << "the exchange 100 ms after the coins land";
  auto* before = FlyingAnimationController::lastStarted();
  click(claim());
  EXPECT_EQ(find<AutoExchangePureVipOverlay>(), nullptr);
  EXPECT_NE(FlyingAnimationController::lastStarted(), before) << "the card flies to the profile button";
  EXPECT_TRUE(page->goldCard()->counter()->isCounting());
  // The second count runs from 100 down to the 0 the state has held since the draw, over the time
  // of the card's flight.
  step(Milliseconds(1760));
  EXPECT_EQ(page->goldCard()->counter()->shownValue(), 0);
  EXPECT_FALSE(state().isAnimating);
}

class RewardOverlayTest : public LuckyWheelViewTest {};

TEST_F(RewardOverlayTest, TheCloseIconClosesItsOwnOverlayOnceWhateverTheTaps) {
  // The route below stands for the lucky wheel page's own dialog page.
  DialogRouteOptions o;
  o.barrierDismissible = false;
  // Kept to find out whether a surplus tap pops more than the overlay. Its barrier does not
  // dismiss it, so a stray click beside the dialog cannot be what closes it.
  ui::ZorvaDialogRoute* below = openDialogRoute(routeHostFor(window.get(), true), [](ui::ZorvaDialogRoute*) {
    auto* w = new QWidget();
    w->setFixedSize(200, 200);
    return w;
  }, o);
  bool closed = false;
  // The overlay is awaited in a coroutine, so the flag turns true when the overlay has closed.
  // What it needs comes in as parameters, since a coroutine frame copies its parameters but not a
  // lambda's captures. A QCoro task starts at once, so the call opens the overlay although its
  // result is not awaited.
  auto watch = [](QWidget* ctx, ProviderContainer* c, bool* done) -> QCoro::Task<> {
    co_await showRewardOverlay(ctx, [c](QWidget* r) { return new GiftWinOverlay(*c, {LotteryGiftType::coin, std::nullopt}, r); });
    *done = true;
  };
  watch(window.get(), container.get(), &closed);
  settle();
  EXPECT_EQ(find<QLabel>("gift_win_overlay.label")->text(), "+0") << "never +null";
  // A tap on the backdrop leaves it open.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  EXPECT_FALSE(closed);
  auto* close = find<QeltIconButton>("reward_overlay.close");
  // The icon is unthrottled: a double tap runs its action twice before the
  // overlay has gone. The second run must not reach the route below.
  QTest::mouseClick(close, Qt::LeftButton);
  // Runs before settle(), while the closed overlay still waits for its deferred deletion and the
  // icon can be used. Processing events between the two taps would take away the very situation
  // tested.
  close->params().onTap();
  settle();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(below->isPopped()) << "a second tap must not close the page below";
  below->pop();
  settle();
}

TEST_F(RewardOverlayTest, TwoClaimsWithin500MsActOnce) {
  int opened = 0;
  // Opens two overlays one after the other and raises the counter each time one has closed.
  // Without the clock moving in between, the second overlay's own button has to take its first
  // press, whatever was pressed on the overlay before it.
  auto twice = [](QWidget* ctx, ProviderContainer* c, int* n) -> QCoro::Task<> {
    for (int i = 0; i < 2; ++i) {
      co_await showRewardOverlay(ctx, [c](QWidget* r) { return new ContinuousRewardOverlay(*c, false, r); });
      ++*n;
    }
  };
  twice(window.get(), container.get(), &opened);
  settle();
  auto* accept = find<QeltButton>("reward_overlay.accept");
  QTest::mouseClick(accept, Qt::LeftButton);
  settle();
  EXPECT_EQ(opened, 1);
  // The second overlay's button, pressed twice quickly: its first press closes it.
  auto* next = find<QeltButton>("reward_overlay.accept");
  QTest::mouseClick(next, Qt::LeftButton);
  settle();
  EXPECT_EQ(opened, 2);
}

class FlightTest : public LuckyWheelViewTest {
 protected:
  QWidget* box(QRect r) {
    auto* w = new QWidget(window.get());
    w->setGeometry(r);
    w->show();
    return w;
  }
};

// Covers the registry that tells flights where to start and land. A flight needs both its source
// and its destination; with either missing the call returns null, logs the tag and runs neither
// callback, which the counters at the end confirm.
TEST_F(FlightTest, TagsRegisterAfterAFrameTheLastWinsAndAMissingTagRefusesTheFlight) {
  auto* source = new AnimationTarget(AnimationTarget::kLuckyWheelContainer, nullptr, window.get());
  source->setGeometry(100, 300, 300, 300);
  source->show();
  EXPECT_EQ(AnimationTarget::getKey(AnimationTarget::kLuckyWheelContainer), nullptr) << "not before the first frame";
  settle();
  int starts = 0, ends = 0;
  const QPixmap coin(QSize(80, 80));
  // The first callback runs when the flight ends and the second when it starts, the reverse of
  // what one might expect when reading the call.
  EXPECT_EQ(flyCoin(window.get(), coin, [&] { ++ends; }, [&] { ++starts; }), nullptr);
  settle();
  EXPECT_EQ(logs->count("⚠️ AnimationTarget with tag \"qelt_coin\" not found. Make sure you wrapped the widget "
                        "with AnimationTarget."),
            1);
  auto* first = new AnimationTarget(AnimationTarget::kQeltCoin, nullptr, window.get());
  first->setGeometry(1000, 40, 24, 24);
  auto* second = new AnimationTarget(AnimationTarget::kQeltCoin, nullptr, window.get());
  second->setGeometry(600, 40, 24, 24);
  first->show();
  second->show();
  settle();
  EXPECT_EQ(AnimationTarget::getKey(AnimationTarget::kQeltCoin), second);
  auto* flight = flyCoin(window.get(), coin, [&] { ++ends; }, [&] { ++starts; });
  ASSERT_NE(flight, nullptr);
  settle();
  EXPECT_EQ(starts, 1);
  // Both positions follow from centres. The source at (100, 300), 300 on each side, gives (250,
  // 450). The later coin target at (600, 40), 24 on each side, gives (612, 52), and copy 1 adds 0
  // across and 6 down, hence (612, 58).
  EXPECT_EQ(flight->startPositions().front(), QPointF(250, 450));
  EXPECT_EQ(flight->endPositions()[1], QPointF(612, 58)) << "the second copy: 0 across, +6 down";
  EXPECT_DOUBLE_EQ(flight->frame(0)->scale, 1.0);
  step(Milliseconds(880));
  // Half way the first copy has turned and travelled; the eighth has just begun.
  EXPECT_GT(flight->frame(0)->rotation, 0);
  // The eighth copy's share of the flight begins at 7 × 140 = 980 ms, later than the 880 reached
  // here, so its scale must not have risen above 1; the tiny margin allows for rounding.
  EXPECT_LT(flight->frame(7)->scale, 1.0 + 1e-9);
  step(Milliseconds(880));
  EXPECT_EQ(ends, 1);
  // The older target is deleted although the tag pointed to the newer one. The entry goes by tag
  // and not by widget, so the survivor is not found any more either.
  delete first;
  EXPECT_EQ(AnimationTarget::getKey(AnimationTarget::kQeltCoin), nullptr) << "a removal drops the tag for both";
  delete source;
  EXPECT_EQ(flyVipCard(window.get(), coin, [&] { ++ends; }, [&] { ++starts; }), nullptr);
  EXPECT_EQ(logs->count("⚠️ AnimationTarget with tag \"lucky_wheel_container\" not found."), 1);
  settle();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  delete second;
}

class ExtraChancesSheetTest : public LuckyWheelViewTest {
 protected:
  AdditionLotteryChanceBottomSheet* open() {
    openGetLotteryChanceSheet(window.get(), *container);
    settle();
    return find<AdditionLotteryChanceBottomSheet>();
  }
};

TEST_F(ExtraChancesSheetTest, OnTheDesktopAnAdEndsInRetryAndTheUnavailableToast) {
  wheel({{"checkIns", {today}}, {"watch", 3}});
  // The sheet shows the check-in state but is opened without the page here, so the test has to
  // load that state and keep it alive itself.
  openState();
  auto* sheet = open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->adControl(), AdditionLotteryChanceBottomSheet::AdControl::watch);
  EXPECT_EQ(sheet->watchButton()->qeltParams().text, "Watch");
  click(sheet->watchButton());
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  settle();
  EXPECT_EQ(toasts.back(), "Ad is unavailable. Please try again later.");
  EXPECT_GE(logs->count("Google Mobile Ads SDK initialization failed."), 1);
  // The failed ad has to leave a way to try again: the control moves from watch to retry, and the
  // entry count stays as it was, because just a finished ad earns an entry.
  EXPECT_EQ(sheet->adControl(), AdditionLotteryChanceBottomSheet::AdControl::retry);
  EXPECT_EQ(sheet->watchButton()->qeltParams().text, "Retry");
  EXPECT_EQ(state().tempLotteryBalance, 0) << "no entry without a reward";
}

TEST_F(ExtraChancesSheetTest, NoAdsLeftGiveADisabledCompletedButton) {
  wheel({{"checkIns", {today}}, {"watch", 0}});
  openState();
  auto* sheet = open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->adControl(), AdditionLotteryChanceBottomSheet::AdControl::completed);
  auto* button = sheet->watchButton();
  EXPECT_EQ(button->qeltParams().text, "Completed");
  EXPECT_TRUE(button->qeltParams().disabled);
  EXPECT_FALSE(button->isEnabledButton()) << "painted in the disabled colours";
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  // A click goes to the button in spite of its disabled look. With no ads left it must not start
  // an ad attempt, which on the desktop would end in a toast.
  click(button);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(ExtraChancesSheetTest, InviteClosesTheSheetBeforeTheDialogOpens) {
  wheel({{"checkIns", {today}}});
  openState();
  auto* sheet = open();
  click(sheet->inviteButton());
  // find() flushes deferred deletions first, so null means that the sheet is really gone and not
  // merely closing behind the dialog.
  EXPECT_EQ(find<AdditionLotteryChanceBottomSheet>(), nullptr);
  EXPECT_NE(find<InviteModal>(), nullptr);
}

class InviteModalTest : public LuckyWheelViewTest {
 protected:
  // Adds its overrides to the translations one set by useLocale() and then needs a new container,
  // as the existing one was built without them. The new container means signing in again and
  // pointing the window's scope at it. Calling useLocale() afterwards would replace the override
  // list and lose the user and the share sheet.
  void withUser(std::optional<QString> dubLink) {
    UserModel u;
    u.id = 42;
    u.selfReferCode = QStringLiteral("ZRV42K");
    u.dubLink = std::move(dubLink);
    u.createdAt = clock.now().addDays(-3);
    extraOverrides.push_back(userControllerProvider.overrideWith([u] { return std::make_shared<ScriptedUser>(u); }));
    extraOverrides.push_back(shareSheetProvider.overrideWithValue(std::static_pointer_cast<ShareSheet>(share)));
    makeContainer();
    signIn();
    setProviderScope(window.get(), container.get());
    wheel({{"checkIns", {today}}, {"temp", 0}});
    openState();
    openInviteModal(window.get(), *container);
    ASSERT_TRUE(pumpUntil([&] { return find<InviteModal>() != nullptr; }));
    settle();
  }
  // Held by the fixture as well as by the override, so a test can read the shared texts and change
  // the next answer while the dialog uses the same object.
  std::shared_ptr<RecordingShareSheet> share = std::make_shared<RecordingShareSheet>();
};

// The entry is credited for opening the share sheet and not for its result: the second share is
// answered as dismissed, and the balance still goes from 1 to 2. The user already has a link, so
// none is requested from the server.
TEST_F(InviteModalTest, SharingTheLinkCreditsOneEntryWhateverTheUserChose) {
  withUser(QStringLiteral("https://zrv.link/ab12"));
  auto* modal = find<InviteModal>();
  auto* stepper = static_cast<CustomHorizontalStepper*>(modal->stepper());
  EXPECT_EQ(stepper->itemCount(), 5);
  EXPECT_EQ(stepper->labels(), QStringList({"Invite friends", "Friend signs up & purchases", "Earn rewards"}));
  click(modal->shareButton());
  ASSERT_TRUE(pumpUntil([&] { return state().tempLotteryBalance == 1; }));
  EXPECT_EQ(share->texts, QStringList{"https://zrv.link/ab12"});
  EXPECT_EQ(countRequests("POST", "/api/v1/private/users/me/dub-link"), 0);
  EXPECT_NE(find<InviteModal>(), nullptr) << "sharing leaves the dialog open";
  share->answer = shareResultOf(ShareResultStatus::dismissed);
  // Puts 600 ms of clock time between the two presses, so that the second counts as a press of its
  // own and not as part of a double tap.
  step(Milliseconds(600));
  click(modal->shareButton());
  ASSERT_TRUE(pumpUntil([&] { return state().tempLotteryBalance == 2; }));
}

TEST_F(InviteModalTest, AnEmptyLinkIsGeneratedFirst) {
  // A user with an empty link: the dialog has to request one before it can share, so one link
  // request and one shared text are expected, followed by the usual entry.
  withUser(QString());
  click(find<InviteModal>()->shareButton());
  ASSERT_TRUE(pumpUntil([&] { return share->texts.size() == 1; }));
  EXPECT_EQ(countRequests("POST", "/api/v1/private/users/me/dub-link"), 1);
  EXPECT_TRUE(pumpUntil([&] { return state().tempLotteryBalance == 1; }));
}

// The invite dialog, the extra-chances sheet and a reward overlay build their
// body anew on every change they watch; the layout's entry for the replaced
// body goes with it (one left behind is a leak the suite's leak check finds).
TEST_F(InviteModalTest, ViewsBuiltAgainLeaveNothingOfTheReplacedBody) {
  withUser(QStringLiteral("https://zrv.link/ab12"));
  openGetLotteryChanceSheet(window.get(), *container);
  bool overlayClosed = false;
  auto overlay = [](QWidget* ctx, ProviderContainer* c, bool* done) -> QCoro::Task<> {
    co_await showRewardOverlay(
        ctx, [c](QWidget* r) { return new GiftWinOverlay(*c, {LotteryGiftType::coin, std::nullopt}, r); });
    *done = true;
  };
  overlay(window.get(), container.get(), &overlayClosed);
  settle();
  // Holds a lookup instead of a widget, because the widget found before a rebuild no longer exists
  // after it.
  struct Part {
    const char* name;
    std::function<QWidget*()> find;  // a widget of the current body
  };
  const std::vector<Part> parts = {
      {"invite dialog", [this]() -> QWidget* { return find<InviteModal>()->shareButton(); }},
      {"extra-chances sheet", [this]() -> QWidget* { return find<QeltIconButton>("lottery_chance.close"); }},
      {"reward overlay", [this]() -> QWidget* { return find<QeltIconButton>("reward_overlay.close"); }},
  };
  for (int round = 0; round < 2; ++round) {
    // QPointer becomes null when its widget is destroyed. A plain pointer would not tell, and
    // comparing addresses could mislead, as a new widget may be placed where the old one was.
    std::vector<QPointer<QWidget>> before;
    for (const Part& p : parts) {
      ASSERT_NE(p.find(), nullptr) << p.name;
      before.emplace_back(p.find());
    }
    // All three views watch the translations, so a single invalidation makes each of them rebuild.
    // The second round does the same to bodies that are themselves the product of a rebuild.
    container->invalidate(translationsProvider);
    settle();
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(before[i].isNull()) << parts[i].name << " kept its body";
      EXPECT_NE(parts[i].find(), nullptr) << parts[i].name << " has no body";
    }
  }
  click(find<QeltIconButton>("reward_overlay.close"));
  EXPECT_TRUE(overlayClosed);
}

class RecordsCalendarTest : public LuckyWheelViewTest {};

// The streak counts from 22 December: day 7 is the 28th, and day 30 is 20 January, since the 31st
// is day 10. Registration on 3 December makes the 2nd a day before the account and the 10th a
// missed one, and it also makes December the first month that can be shown.
TEST_F(RecordsCalendarTest, MonthsFromRegistrationToMayAndDayMarks) {
  UserModel u;
  u.id = 42;
  u.createdAt = QDateTime(QDate(2024, 12, 3), QTime(10, 0));
  extraOverrides.push_back(userControllerProvider.overrideWith([u] { return std::make_shared<ScriptedUser>(u); }));
  makeContainer();
  signIn();
  setProviderScope(window.get(), container.get());
  // Today is 24 December 2024; a streak of 3 from the 22nd.
  wheel({{"checkIns", {"2024-12-22", "2024-12-23", "2024-12-24"}}, {"streak", 3}});
  openState();
  ASSERT_TRUE(runTask(container->read(checkInInfoServiceProvider)->checkIn()).isSuccess());
  auto* calendar = new CustomCalendar(*container, window.get());
  calendar->resize(400, 400);
  calendar->show();
  ASSERT_TRUE(pumpUntil([&] { return calendar->hasContent(); }));
  settle();
  EXPECT_EQ(calendar->headerText(), "Dec 2024");
  EXPECT_FALSE(calendar->previousEnabled()) << "the registration month";
  EXPECT_TRUE(calendar->nextEnabled());
  EXPECT_EQ(calendar->statusOf(QDate(2024, 12, 2)), CalendarDayStatus::beforeRegister);
  EXPECT_EQ(calendar->statusOf(QDate(2024, 12, 10)), CalendarDayStatus::missed);
  EXPECT_EQ(calendar->statusOf(QDate(2024, 12, 23)), CalendarDayStatus::checked);
  EXPECT_EQ(calendar->statusOf(QDate(2024, 12, 28)), CalendarDayStatus::seventhDayReward);
  calendar->jumpToPage(1);
  settle();
  EXPECT_EQ(calendar->statusOf(QDate(2025, 1, 20)), CalendarDayStatus::thirtiethDayReward);
  EXPECT_EQ(calendar->statusOf(QDate(2025, 1, 2)), CalendarDayStatus::upcoming);
  // jumpToPage() takes an offset from the month on show, not a page number. One step has led to
  // January already, so four more reach May.
  for (int i = 0; i < 4; ++i) calendar->jumpToPage(1);
  settle();
  EXPECT_EQ(calendar->focusedDay(), QDate(2025, 5, 1));
  EXPECT_EQ(calendar->headerText(), "May 2025");
  EXPECT_FALSE(calendar->nextEnabled()) << "May is the last month";
  EXPECT_TRUE(calendar->previousEnabled());
}

class GuideTest : public LuckyWheelViewTest {};

TEST_F(GuideTest, JoinLeavesAtOnceAndTwoPressesActOnce) {
  int replaced = 0;
  auto* guide = new LuckyWheelGuide(*container, [&] { ++replaced; }, window.get());
  guide->resize(window->size());
  guide->show();
  settle();
  // Two presses without events in between, as with a fast double click; the callback must run for
  // the first one alone.
  QTest::mouseClick(guide->joinButton(), Qt::LeftButton);
  QTest::mouseClick(guide->joinButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(replaced, 1);
  // The close button waits for the first check-in state: not before it is in.
  wheel({{"checkIns", {today}}});
  const std::string summary = "/api/v1/private/users/me/lottery-balance";
  // The reply is held before the click, otherwise it could arrive before the test looks. The
  // request still reaches the server, which lets the test wait for it and then show that the guide
  // stays until the answer is let through.
  backend.holdReplies(summary);
  click(guide->closeButton());
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", summary) >= 1; }));
  settle();
  EXPECT_EQ(replaced, 1) << "the check-in state is still on its way";
  backend.hold(summary, false);
  ASSERT_TRUE(pumpUntil([&] { return replaced == 2; }));
}

// A reached crown node shows the whole crown, 4 beyond the node's right edge.
TEST_F(LuckyWheelViewTest, TheCrownOfAReachedLastNodeIsNotCutOff) {
  wheel({{"streak", 30}});
  openState();
  ASSERT_EQ(state().currentConsecutiveDays, 30);
  auto* block = new CheckInProgressWidget(*container, window.get());
  block->resize(384, 200);
  block->show();
  settle();
  auto* bar = block->findChild<QWidget*>("check_in_progress.bar");
  ASSERT_NE(bar, nullptr);
  const QImage shown = block->grab().toImage();
  grab("check_in_progress_crown_384");
  // The last node ends where the status text does; the crown's right part
  // lies past it, yellow.
  auto* status = block->findChild<QWidget*>("check_in_progress.status");
  ASSERT_NE(status, nullptr);
  // QRect::right() is x + width - 1, so the 1 is added back to get the edge itself. The right
  // margin is taken off because the text, and with it the last node, ends before it.
  const int nodeRight = status->geometry().right() - status->contentsMargins().right() + 1;
  // Picks a point one pixel past the node and 10 below the top of the bar, in the block's
  // coordinates. If drawing were clipped at the node, this pixel would show the background and not
  // the crown's yellow: much red and green, little blue.
  const QPoint crown = bar->mapTo(block, QPoint(0, 10)) + QPoint(nodeRight - bar->x() + 1, 0);
  const QColor c = shown.pixelColor(crown);
  EXPECT_GT(c.red(), 200) << c.name().toStdString();
  EXPECT_GT(c.green(), 150) << c.name().toStdString();
  EXPECT_LT(c.blue(), 120) << c.name().toStdString();
  delete block;
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// A check-in, draw or watched video the first account asked for and that is
// answered after the next account signed in changes nothing of the next
// account's wheel.
TEST_F(LuckyWheelViewTest, AnAnswerForThePreviousAccountLeavesTheNextAccountsWheel) {
  using Action = std::function<QCoro::Task<bool>(std::shared_ptr<CheckInController>)>;
  // The path is the request to hold back, and act starts it on the first account's controller. Act
  // takes the controller as a shared_ptr by value, so the coroutine keeps it alive while the
  // account changes under it. It yields whether the call brought a result.
  struct Case {
    const char* name;
    std::string path;
    Action act;
  };
  const std::vector<Case> cases{
      {"check-in", "/api/v1/private/checkins",
       [](std::shared_ptr<CheckInController> c) -> QCoro::Task<bool> {
         co_return (co_await c->checkIn(false)).has_value();
       }},
      {"draw", "/api/v1/private/lotteries",
       [](std::shared_ptr<CheckInController> c) -> QCoro::Task<bool> {
         co_return (co_await c->lottery()).has_value();
       }},
      {"video", "/api/v1/private/checkins",
       [](std::shared_ptr<CheckInController> c) -> QCoro::Task<bool> {
         // The video action has no result to report, so it yields a fixed false. For this case the
         // comparison of the two wheel states is the check that counts.
         co_await c->watchVideo();
         co_return false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useLocale(AppLocale::en);
    wheel({{"coins", 100}, {"temp", 1}, {"balance", 2}, {"watch", 3}, {"checkIns", nlohmann::json::array()}});
    openState();
    backend.holdReplies(c.path);
    const int asked = countRequests("POST", c.path);
    Running<bool> late(c.act(container->read(checkInControllerProvider.notifier())));
    // The sign-out must wait until the first account's request is at the server. Sent later, it
    // would belong to the next account or not go out at all.
    ASSERT_TRUE(pumpUntil([&] { return countRequests("POST", c.path) > asked; }));

    ASSERT_TRUE(runTask(container->read(authSessionServiceProvider)->terminate(std::nullopt, std::nullopt))
                    .isSuccess());
    wheel({{"coins", 7}, {"temp", 0}, {"balance", 0}, {"watch", 0}});
    signIn();
    // Returns nothing while the provider is loading or has failed, as it may right after the
    // account change, when state() would dereference a null pointer.
    auto wheelNow = [&]() -> std::optional<CheckInState> {
      const auto value = container->read(checkInControllerProvider);
      if (const CheckInState* s = value.valueOrNull()) return *s;
      return std::nullopt;
    };
    // The next account's own wheel, never the previous one's.
    ASSERT_TRUE(pumpUntil([&] { return wheelNow() && wheelNow()->latestCoinBalance == 7; }));
    // The next account's wheel is copied before the held answer is released. The coin balances of
    // 100 and 7 make a mix-up visible, and comparing the whole state also catches a change in any
    // other field it compares.
    const auto shown = wheelNow();
    backend.hold(c.path, false);
    ASSERT_TRUE(late.waitDone());
    settle();
    // The late call must report no result to its caller, not merely leave the shared state alone;
    // a page still waiting for it would otherwise go on with the first account's reward.
    EXPECT_FALSE(*late.state->value);
    const auto after = wheelNow();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *shown) << after->toString().toStdString();
    // The next case starts from a stored wheel of nobody.
    ASSERT_TRUE(runTask(container->read(authSessionServiceProvider)->terminate(std::nullopt, std::nullopt))
                    .isSuccess());
    backend.reset();
  }
}

}  // namespace
}  // namespace zorva::test
