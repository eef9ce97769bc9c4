// The records page's calendar changing months: the slide of an arrow tap on
// the fake clock, and sideways drags by mouse and touch past and short of the
// turning point, flung, at the registration month and at the last month.
#include <QPointingDevice>
#include <QWheelEvent>
#include <cmath>

#include "component/tooltip/qelt_tooltip_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/page/continuous_reward_icon.h"
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"
#include "feature/lucky_wheel/presentation/ui/records/lottery_records.h"
#include "feature/user/presentation/user_controller.h"
#include "lucky_wheel_view_test.h"
#include "platform/ui/scroll_view.h"

namespace zorva::test {
namespace {

// Drives the calendar with mouse, touch, wheel and key events on a clock that the tests step by
// hand. Each test calls openRecords first, because it sets the records and calendar pointers that
// the other helpers read. State is then checked at two moments: right after the input, when the
// header and the focused day already name the new month, and after kPageDuration, when the resting
// month and the page offset have landed. The dates are fixed: registration makes December 2024 the
// first month, and today's date makes May 2025 the last.
class CalendarPagingUser : public UserController {
 public:
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.id = 42;
    u.createdAt = QDateTime(QDate(2024, 12, 3), QTime(10, 0));
    co_return u;
  }
};

class CalendarPagingTest : public LuckyWheelViewTest {
 protected:
  // The records page in a narrow window; today is 24 December 2024, a
  // streak of 3 from the 22nd, registered on 3 December.
  void openRecords() {
    useLocale(AppLocale::en, QSize(420, 860));
    // The override is added before makeContainer, so that the container is built with this user
    // and its registration date.
    extraOverrides.push_back(
        userControllerProvider.overrideWith([] { return std::make_shared<CalendarPagingUser>(); }));
    makeContainer();
    signIn();
    setProviderScope(window.get(), container.get());
    wheel({{"checkIns", {"2024-12-22", "2024-12-23", "2024-12-24"}}, {"streak", 3}});
    openState();
    ASSERT_TRUE(runTask(container->read(checkInInfoServiceProvider)->checkIn()).isSuccess());
    records = new LotteryRecords(*container, {}, window.get());
    records->setGeometry(window->rect());
    records->show();
    // The calendar fills only after its data has come, so the pointer is kept once it exists and
    // reports content.
    ASSERT_TRUE(pumpUntil([&] { return find<CustomCalendar>() && find<CustomCalendar>()->hasContent(); }));
    settle();
    calendar = find<CustomCalendar>();
    ASSERT_EQ(calendar->headerText(), "Dec 2024");
  }
  QWidget* pager() { return calendar->pager(); }
  // The month of the focused day (today's date until a page change).
  QDate focusedMonth() { return QDate(calendar->focusedDay().year(), calendar->focusedDay().month(), 1); }
  // Offsets and swipe shares are measured in the pager's width, not in the window's.
  double width() { return pager()->width(); }
  // Finds a month's page by its object name. Null means the calendar holds no page for that month,
  // which the tests use to show that a month was dropped or never made.
  QWidget* page(const char* month) {
    return pager()->findChild<QWidget*>(QString("calendar_month_") + month);
  }
  // Press, `moves` even steps `every` ms apart to `dx` (and `dy`), release.
  void mouseDrag(double dx, int moves, Milliseconds every, double dy = 0) {
    // Starting in the middle leaves the same room for a drag to either side.
    const QPoint start(pager()->width() / 2, 20);
    QTest::mousePress(pager(), Qt::LeftButton, {}, start);
    for (int i = 1; i <= moves; ++i) {
      // The clock moves before each step, so the spacing of the moves sets the speed that the
      // calendar sees at the release.
      advanceOnly(every, every);
      // Each point is worked out from the start, so rounding does not add up, and the last move
      // already stands where the button is released.
      QTest::mouseMove(pager(),
                       start + QPoint(int(std::lround(dx * i / moves)), int(std::lround(dy * i / moves))));
    }
    QTest::mouseRelease(pager(), Qt::LeftButton, {},
                        start + QPoint(int(std::lround(dx)), int(std::lround(dy))));
    // Runs what the release has queued without stepping the clock, so the caller sees the state at
    // the release and not after the slide.
    QApplication::processEvents();
  }
  void touchDrag(double dx, int moves, Milliseconds every) {
    // One device serves all calls; making a new one for each drag would register another
    // touchscreen with Qt every time.
    static QPointingDevice* touchscreen = QTest::createTouchDevice();
    // Touches are sent to the window and find their widget from there, so the point is mapped from
    // the pager to window coordinates. The mouse helper sends to the pager directly.
    const QPoint start = pager()->mapTo(window.get(), QPoint(pager()->width() / 2, 20));
    QTest::touchEvent(window.get(), touchscreen).press(0, start, window.get());
    for (int i = 1; i <= moves; ++i) {
      advanceOnly(every, every);
      // The sequence sends its event when the temporary object ends with the statement, so each
      // pass of the loop is a touch update of its own.
      QTest::touchEvent(window.get(), touchscreen)
          .move(0, start + QPoint(int(std::lround(dx * i / moves)), 0), window.get());
    }
    QTest::touchEvent(window.get(), touchscreen)
        .release(0, start + QPoint(int(std::lround(dx)), 0), window.get());
    QApplication::processEvents();
  }

  LotteryRecords* records = nullptr;
  // Belongs to the records page: once that is deleted, this pointer must not be used until
  // openRecords sets it again.
  CustomCalendar* calendar = nullptr;
};

// Goes through the months in one run, from December to May, and each part starts where the part
// before it landed.
TEST_F(CalendarPagingTest, AnArrowSlidesTheNextMonthInOver300MsEasedOut) {
  openRecords();
  // December 2024 starts on a Sunday and needs five rows. January starts on a Wednesday, and 3
  // leading days + 31 = 34 cells also fit in five.
  const int decemberHeight = pager()->height();
  click(records->findChild<QWidget*>("custom_calendar.next"));
  // The header and the arrows follow at once; the pages slide.
  EXPECT_EQ(calendar->headerText(), "Jan 2025");
  EXPECT_TRUE(calendar->previousEnabled());
  EXPECT_TRUE(calendar->isPaging());
  ASSERT_NE(page("2025-01"), nullptr);
  // The last frame of 144 ms (frames every 16 ms) is 48 % of the way in time.
  step(Milliseconds(144));
  // The expected share comes from the curve itself, at 144 / 300 = 0.48, while the check for more
  // than 0.6 makes sure that the curve is an ease-out.
  const double eased = rewardEaseOut().valueForProgress(0.48);
  EXPECT_NEAR(calendar->pageOffset(), -width() * eased, 2.0);
  EXPECT_GT(eased, 0.6) << "ease-out: well over half the way at about half the time";
  // The new page stays one width to the right of the old one. With a pager of 400 px and an eased
  // share of 0.7, the offset is -280 and January stands at 120.
  EXPECT_NEAR(page("2025-01")->x(), width() * (1 - eased), 2.0);
  EXPECT_TRUE(calendar->isPaging());
  step(Milliseconds(155));
  EXPECT_TRUE(calendar->isPaging()) << "299 ms";
  step(Milliseconds(1));
  EXPECT_FALSE(calendar->isPaging()) << "done at 300 ms";
  // The resting month changes only when a slide lands, unlike the header, which changed at the
  // click.
  EXPECT_EQ(calendar->restingMonth(), QDate(2025, 1, 1));
  EXPECT_EQ(calendar->pageOffset(), 0);
  EXPECT_EQ(page("2024-12"), nullptr) << "the month that slid out is dropped";
  EXPECT_EQ(page("2025-01")->x(), 0);
  EXPECT_EQ(pager()->height(), decemberHeight) << "January has five weeks too";

  // February (five weeks) to March (six): the height grows as March slides in.
  calendar->jumpToPage(1);
  step(CustomCalendar::kPageDuration);
  // Read after a full slide, so this is February at rest: 6 leading days + 28 = 34 cells, five
  // rows. March has 6 + 31 = 37 cells and needs a sixth.
  const int februaryHeight = pager()->height();
  calendar->jumpToPage(1);
  step(Milliseconds(144));
  const int between = pager()->height();
  // 144 + 156 = 300 ms, so March has landed and its height is final.
  step(Milliseconds(156));
  const int marchHeight = pager()->height();
  EXPECT_GT(marchHeight, februaryHeight);
  EXPECT_GT(between, februaryHeight);
  EXPECT_LT(between, marchHeight);

  // A second tap while a slide runs lands the first slide and starts from there.
  calendar->jumpToPage(1);
  // At 64 of 300 ms the slide to April is still running. The next jump makes April the resting
  // month at once, while the header goes on to May.
  step(Milliseconds(64));
  calendar->jumpToPage(1);
  EXPECT_EQ(calendar->restingMonth(), QDate(2025, 4, 1));
  EXPECT_EQ(calendar->headerText(), "May 2025");
  step(CustomCalendar::kPageDuration);
  EXPECT_EQ(calendar->restingMonth(), QDate(2025, 5, 1));
  EXPECT_FALSE(calendar->nextEnabled());
}

// One swipe and the month it has to end on. The share gives the distance, moves times everyMs
// gives the time, and the two together decide whether the swipe counts as flung.
struct SwipeCase {
  const char* name;
  bool touch;
  int monthsAhead;  // arrow steps before the swipe (5: May, the last month)
  double share;     // of the pager's width; negative: to the left (next month)
  // 10 moves of 200 ms take 2000 ms, 4 moves of 16 ms only 64 ms.
  int moves;
  int everyMs;
  QDate month;  // shown and focused afterwards
};

// Every case opens its own page, goes to its starting month, swipes, and is checked at the release
// and again after a full slide.
TEST_F(CalendarPagingTest, ASwipeTurnsThePageOnlyPastHalfWayOrWhenFlungAndNeverPastTheBounds) {
  // Slow: 10 moves 200 ms apart, nothing moving in the last 100 ms; flung: 4 moves 16 ms apart.
  const SwipeCase cases[] = {
      {"mouse, left past half: next month", false, 0, -0.6, 10, 200, QDate(2025, 1, 1)},
      {"mouse, left short of half: back", false, 0, -0.4, 10, 200, QDate(2024, 12, 1)},
      {"mouse, left short but flung: next month", false, 0, -0.3, 4, 16, QDate(2025, 1, 1)},
      {"mouse, right past half from January: December", false, 1, 0.6, 10, 200, QDate(2024, 12, 1)},
      {"mouse, right short of half from January: back", false, 1, 0.4, 10, 200, QDate(2025, 1, 1)},
      {"mouse, right flung at the registration month: stays", false, 0, 0.8, 4, 16, QDate(2024, 12, 1)},
      {"mouse, left past half at May: stays", false, 5, -0.8, 10, 200, QDate(2025, 5, 1)},
      {"touch, left past half: next month", true, 0, -0.6, 10, 200, QDate(2025, 1, 1)},
      {"touch, left short of half: back", true, 0, -0.4, 10, 200, QDate(2024, 12, 1)},
      {"touch, right flung from February: January", true, 2, 0.25, 4, 16, QDate(2025, 1, 1)},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    openRecords();
    // The jumps follow each other without a step of the clock, as each one lands the slide before
    // it. Only the last slide needs the time that comes next.
    for (int i = 0; i < c.monthsAhead; ++i) calendar->jumpToPage(1);
    step(CustomCalendar::kPageDuration);
    const double dx = c.share * width();
    if (c.touch)
      touchDrag(dx, c.moves, Milliseconds(c.everyMs));
    else
      mouseDrag(dx, c.moves, Milliseconds(c.everyMs));
    EXPECT_EQ(focusedMonth(), c.month) << "the header and the arrows follow at the release";
    EXPECT_EQ(calendar->headerText(), CustomCalendar::monthTitle(c.month));
    step(CustomCalendar::kPageDuration);
    EXPECT_FALSE(calendar->isPaging());
    EXPECT_EQ(calendar->restingMonth(), c.month);
    EXPECT_EQ(calendar->pageOffset(), 0);
    EXPECT_EQ(find<ScrollView>()->engine().pixels(), 0) << "a sideways drag never scrolls";
    // The page was built on this case's container, which the next openRecords replaces, so it goes
    // first.
    delete records;
  }
}

// All three gestures have to end in December again: a pull against the bound, moves around the
// distance at which a drag starts, and a drag that begins downwards.
TEST_F(CalendarPagingTest, AtABoundThePageResistsAndShortOrUpwardMovesAreNoSwipe) {
  openRecords();
  // Right at the registration month: the page follows at a third of the pointer.
  const QPoint start(pager()->width() / 2, 20);
  QTest::mousePress(pager(), Qt::LeftButton, {}, start);
  QTest::mouseMove(pager(), start + QPoint(100, 0));
  // A page held off its place by the pointer counts as paging too, not only one that slides by
  // itself.
  EXPECT_TRUE(calendar->isPaging());
  // 100 px of pointer travel move the page by about 33 px.
  EXPECT_NEAR(calendar->pageOffset(), 100 * CustomCalendar::kEdgeResistance, 0.5);
  EXPECT_EQ(page("2024-11"), nullptr) << "no month before registration";
  QTest::mouseRelease(pager(), Qt::LeftButton, {}, start + QPoint(100, 0));
  step(CustomCalendar::kPageDuration);
  EXPECT_EQ(calendar->pageOffset(), 0);

  // Within the touch slop (18 px) nothing moves; a mouse needs only 4 px.
  touchDrag(-15, 3, Milliseconds(16));
  EXPECT_FALSE(calendar->isPaging());
  EXPECT_EQ(calendar->pageOffset(), 0);
  QTest::mousePress(pager(), Qt::LeftButton, {}, start);
  // 6 px are enough to start a mouse drag but far from half the width, so the page slides back
  // after the release.
  QTest::mouseMove(pager(), start + QPoint(-6, 0));
  EXPECT_TRUE(calendar->isPaging());
  QTest::mouseRelease(pager(), Qt::LeftButton, {}, start + QPoint(-6, 0));
  step(CustomCalendar::kPageDuration);
  EXPECT_EQ(calendar->restingMonth(), QDate(2024, 12, 1));

  // Up or down first: the drag is not a swipe, even when it then goes sideways.
  QTest::mousePress(pager(), Qt::LeftButton, {}, start);
  QTest::mouseMove(pager(), start + QPoint(2, 30));
  // 300 px is more than half of any pager that fits in the 420 px window, so this would turn the
  // page if the first move had not settled the direction.
  QTest::mouseMove(pager(), start + QPoint(-300, 30));
  EXPECT_FALSE(calendar->isPaging());
  QTest::mouseRelease(pager(), Qt::LeftButton, {}, start + QPoint(-300, 30));
  settle();
  EXPECT_EQ(focusedMonth(), QDate(2024, 12, 1));
}

TEST_F(CalendarPagingTest, ASidewaysWheelBurstTurnsOneMonthAndTheArrowsTakeEnterAndSpace) {
  openRecords();
  // Angles count 120 to a notch, and a negative sideways value leads to the next month. Pixels
  // stay empty unless a touchpad is imitated.
  auto wheelBy = [&](QPoint angle, QPoint pixels = {}) {
    const QPointF at(pager()->width() / 2.0, 20);
    QWheelEvent e(at, pager()->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(pager(), &e);
  };
  // Waits out the burst as well as the slide; after the slide alone, the next event could still
  // count as part of the old burst.
  auto pause = [&] { step(CustomCalendar::kWheelBurstGap + CustomCalendar::kPageDuration); };
  // Parts of a notch add up: -60 and -60 make the -120 that turns the page.
  wheelBy({-60, 0});
  EXPECT_FALSE(calendar->isPaging()) << "half a notch";
  wheelBy({-60, 0});
  EXPECT_EQ(focusedMonth(), QDate(2025, 1, 1));
  EXPECT_TRUE(calendar->isPaging()) << "slides like an arrow tap";
  // Four notches at once, but still within the burst that has already turned its month.
  wheelBy({-480, 0});
  EXPECT_EQ(focusedMonth(), QDate(2025, 1, 1)) << "one month per burst";
  pause();
  // Without an angle the pixels decide, and 70 sideways outweigh 4 upright.
  wheelBy({0, 0}, {-70, 4});
  EXPECT_EQ(focusedMonth(), QDate(2025, 2, 1)) << "a touchpad's pixels";
  pause();
  wheelBy({120, 0});
  EXPECT_EQ(focusedMonth(), QDate(2025, 1, 1));
  pause();
  wheelBy({0, -120});
  EXPECT_EQ(focusedMonth(), QDate(2025, 1, 1)) << "up and down is the page's scroll";
  // One notch is enough to get from January to December, so the second burst has nowhere to go.
  wheelBy({120, 0});
  pause();
  wheelBy({120, 0});
  pause();
  EXPECT_EQ(focusedMonth(), QDate(2024, 12, 1)) << "never before the registration month";

  auto* next = records->findChild<QWidget*>("custom_calendar.next");
  auto* previous = records->findChild<QWidget*>("custom_calendar.previous");
  next->setFocus();
  // Return, Space and the keypad's Enter each turn one month, from December to March, although no
  // slide gets time to finish in between.
  QTest::keyClick(next, Qt::Key_Return);
  QTest::keyClick(next, Qt::Key_Space);
  QTest::keyClick(next, Qt::Key_Enter);
  EXPECT_EQ(focusedMonth(), QDate(2025, 3, 1));
  QTest::keyClick(next, Qt::Key_Right);
  EXPECT_EQ(focusedMonth(), QDate(2025, 3, 1)) << "only Enter and Space";
  // Two presses reach May; the other two meet a disabled arrow.
  for (int i = 0; i < 4; ++i) QTest::keyClick(next, Qt::Key_Space);
  EXPECT_EQ(focusedMonth(), QDate(2025, 5, 1)) << "the arrow turns off at May";
  step(CustomCalendar::kPageDuration);
  previous->setFocus();
  QTest::keyClick(previous, Qt::Key_Space);
  EXPECT_EQ(focusedMonth(), QDate(2025, 4, 1));
  step(CustomCalendar::kPageDuration);
}

TEST_F(CalendarPagingTest, AReward7DayMarkShowsItsTipOnATapButNotAfterASwipeFromIt) {
  openRecords();
  // The streak began on the 22nd, so its seventh day is 22 + 6 = 28 December.
  auto* mark = pager()->findChild<QWidget*>("calendar_day_2024-12-28")->findChild<ContinuousRewardIcon*>();
  ASSERT_NE(mark, nullptr);
  // The tooltip controller is shared, so a tip left from earlier would be taken for one of this
  // test.
  QeltTooltip::hideAll();
  const QPoint at = mark->rect().center();
  QTest::mousePress(mark, Qt::LeftButton, {}, at);
  // The events go to the mark and not to the pager, so the calendar has to take over a drag that
  // began on a child.
  QTest::mouseMove(mark, at + QPoint(-60, 0));
  QTest::mouseRelease(mark, Qt::LeftButton, {}, at + QPoint(-60, 0));
  settle();
  auto& tips = QeltTooltip::controller();
  EXPECT_FALSE(tips.isShowing() || tips.isWaiting()) << "the swipe took the press";
  EXPECT_TRUE(calendar->isPaging()) << "sliding back";
  step(CustomCalendar::kPageDuration);
  // Looked up again, so that the tap does not depend on the mark's widget having outlived the
  // slide.
  mark = pager()->findChild<QWidget*>("calendar_day_2024-12-28")->findChild<ContinuousRewardIcon*>();
  click(mark);
  EXPECT_TRUE(tips.isShowing() || tips.isWaiting());
  QeltTooltip::hideAll();
}

}  // namespace
}  // namespace zorva::test
