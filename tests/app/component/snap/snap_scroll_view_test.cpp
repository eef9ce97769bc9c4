/*
 * Moves a scroll view through its engine on a hand-advanced clock and checks where the list rests,
 * how the header fades, and when refresh, paging and the scroll-to-top button react. Tests build
 * the view through the fixture, set an offset with jumpTo or a scripted drag, then advance the
 * clock so that animations run. Snap decisions are also read from the log, which the fixture
 * routes to a collecting printer during a test.
 */
#include <gtest/gtest.h>
#include <QLabel>

#include "component/button/qelt_icon_button.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/snap/scroll_to_top_wrapper.h"
#include "component/spinner/rotating_spinner.h"
#include "core/logger/log_record.h"
#include "core/logger/logger.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
// Keeps just the messages that start with "Snapping", so other log output cannot shift the indexes
// read below or spoil the checks for an empty list.
class SnapLog : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override {
    if (r.message.startsWith("Snapping")) lines.push_back(r.message);
  }
  QStringList lines;
};

class SnapScrollViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    log = std::make_shared<SnapLog>();
    Logger::setPrinter(log, LogLevel::debug);
  }
  void TearDown() override {
    // The printer is shared by the whole process, so it is taken out here before later tests could
    // log into this collector.
    Logger::setPrinter(nullptr, LogLevel::info);
    ViewTest::TearDown();
  }
  QeltSnapScrollView* view(QeltSnapScrollViewParams p, int rows = 60) {
    if (p.title.isEmpty()) p.title = "Settings";
    for (int i = 0; i < rows; ++i) {
      auto* r = new QLabel(QString("Row %1").arg(i));
      r->setFixedHeight(50);
      p.children.push_back(r);
    }
    return show(new QeltSnapScrollView(std::move(p), nullptr, clock_), QSize(420, 860));
  }
  // A drag whose last step leaves the list at `to` with a measured velocity
  // of (to − from) / 10 pixels per millisecond.
  void dragWithVelocity(QeltSnapScrollView* v, double from, double to) {
    // Finger movement and offset have opposite signs, hence the negated deltas. The first step
    // brings the list to `from`, and the second covers the rest in 10 ms: 18 to 10 gives -0.8.
    // Ending with 0 leaves the view's own measurement as the source of the velocity.
    auto& e = v->engine();
    e.beginDrag();
    clock_.advance(Milliseconds(5));
    e.updateDrag(-(from - e.pixels()));
    clock_.advance(Milliseconds(10));
    e.updateDrag(-(to - from));
    e.endDrag(0);
  }
  std::shared_ptr<SnapLog> log;
};
}  // namespace

TEST_F(SnapScrollViewTest, ScrollEndWithoutVelocitySnapsByTheMiddleOfTheBand) {
  struct Case {
    double offset, target;
  } cases[] = {{20, 0}, {30, 55}, {27.5, 0}};
  // The targets are 0 and 55, so the middle is 27.5: 20 falls back to 0, 30 goes on to 55, and
  // exactly 27.5 counts as the lower half.
  for (auto c : cases) {
    auto* v = view({});
    ASSERT_EQ(v->expandedExtent(), 88);
    v->engine().jumpTo(c.offset);
    clock_.advance(Milliseconds(200));
    EXPECT_DOUBLE_EQ(v->engine().pixels(), c.target) << c.offset;
    EXPECT_FALSE(v->isSnapping());
    delete v;
  }
  // With no measured velocity the log shows 0.1 with the sign of the chosen direction. The log is
  // shared by all the views of the loop.
  EXPECT_EQ(log->lines.first(), "Snapping triggered: offset=20.0, velocity=-0.1, direction=Up, target=0.0");
  EXPECT_EQ(log->lines[1], "Snapping triggered: offset=30.0, velocity=0.1, direction=Down, target=55.0");
}

TEST_F(SnapScrollViewTest, ScrollEndWithAMeasuredVelocitySnapsItsWayIn180Ms) {
  // Both drags end at 10, where position alone would choose 0. The sign of the velocity decides:
  // 18 to 10 snaps up to 0, 2 to 10 snaps down to 55.
  for (auto [from, target] : {std::pair{18.0, 0.0}, std::pair{2.0, 55.0}}) {
    auto* v = view({});
    dragWithVelocity(v, from, 10);
    EXPECT_NEAR(std::abs(v->velocity()), 0.8, 1e-9);
    EXPECT_TRUE(v->isSnapping());
    clock_.advance(Milliseconds(100));
    EXPECT_NE(v->engine().pixels(), target);
    clock_.advance(Milliseconds(100));
    EXPECT_DOUBLE_EQ(v->engine().pixels(), target);
    EXPECT_FALSE(v->isSnapping());
    delete v;
  }
  EXPECT_EQ(log->lines.first(), "Snapping triggered: offset=10.0, velocity=-0.8, direction=Up, target=0.0");
}

TEST_F(SnapScrollViewTest, NoSnapOutsideTheBandOrWhenTheHeaderIsOpenOrClosed) {
  auto* v = view({});
  for (double offset : {50.0, 55.0, 0.0, 70.0}) {
    v->engine().jumpTo(offset);
    // Waiting 300 ms, longer than the 150 ms gate between snaps, rules out a request refused by
    // the gate as the reason why the list stays put.
    clock_.advance(Milliseconds(300));
    EXPECT_DOUBLE_EQ(v->engine().pixels(), offset) << offset;
  }
  EXPECT_TRUE(log->lines.isEmpty());
  // Without a collapsible title nothing snaps, the bar has no title and the large one stays.
  QeltSnapScrollViewParams p;
  p.collapsibleTitle = false;
  auto* fixed = view(p);
  for (double offset : {20.0, 40.0, 300.0}) {
    fixed->engine().jumpTo(offset);
    clock_.advance(Milliseconds(300));
    EXPECT_DOUBLE_EQ(fixed->engine().pixels(), offset);
    EXPECT_EQ(fixed->largeTitleOpacity(), 1);
  }
  EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(SnapScrollViewTest, SnapGateOf150MsMovesOnlyWithRequestsThatPassIt) {
  auto* v = view({});
  v->engine().jumpTo(70);    // outside the band
  v->handleScrollSnap(0.5);  // passes the gate, then stops at the band
  clock_.advance(Milliseconds(100));
  v->engine().jumpTo(20);  // the end of this scroll asks again: inside the gate
  EXPECT_FALSE(v->isSnapping());
  // Now 149 ms after the accepted request. The refused one at 100 ms must not restart the gate, or
  // the request at 150 ms would fail too.
  clock_.advance(Milliseconds(49));
  v->handleScrollSnap(0.5);
  EXPECT_FALSE(v->isSnapping());
  clock_.advance(Milliseconds(1));  // 150 ms after the request that passed
  v->handleScrollSnap(0.5);
  EXPECT_TRUE(v->isSnapping());
  clock_.advance(Milliseconds(200));
  // Velocity wins over position: 20 is below the middle, yet 0.5 sends the list to 55.
  EXPECT_DOUBLE_EQ(v->engine().pixels(), 55);
}

TEST_F(SnapScrollViewTest, HeaderFadesTitlesByProgress) {
  auto* v = view({});
  // Progress is the offset divided by 44, held at 1. The large title fades as 1 - progress / 0.6:
  // at 22 progress is 0.5 and the opacity about 0.17, at 26.4 it reaches 0. The small title is
  // still invisible there and full at 44.
  struct Case {
    double offset, progress, large, small;
  } cases[] = {{0, 0, 1, 0}, {22, 0.5, 1 - 0.5 / 0.6, 0}, {26.4, 0.6, 0, 0}, {44, 1, 0, 1}, {200, 1, 0, 1}};
  for (auto c : cases) {
    v->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
    v->engine().jumpTo(c.offset);
    // Read before the clock moves, because 22 and 26.4 lie inside the snap band and would not
    // last.
    EXPECT_NEAR(v->progress(), c.progress, 1e-9) << c.offset;
    EXPECT_NEAR(v->largeTitleOpacity(), c.large, 1e-9) << c.offset;
    EXPECT_NEAR(v->smallTitleOpacity(), c.small, 1e-9) << c.offset;
    clock_.advance(Milliseconds(300));
  }
  // A long title that wraps to three lines opens the header to its height + 52.
  QeltSnapScrollViewParams p;
  p.title = QString("A title long enough to wrap onto several lines of the large heading style ").repeated(2);
  auto* tall = view(p);
  const double lines = (tall->expandedExtent() - 52) / 32;
  EXPECT_GE(lines, 3);
  EXPECT_DOUBLE_EQ(lines, std::round(lines));
}

TEST_F(SnapScrollViewTest, PullPastTheTopRunsTheRefreshFrom100) {
  int refreshes = 0;
  QeltSnapScrollViewParams p;
  p.onRefresh = [this, &refreshes]() -> QCoro::Task<> {
    ++refreshes;
    co_await sleepFor(clock_, Milliseconds(500));
  };
  auto* v = view(p);
  v->engine().jumpTo(-99.9);
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(v->isRefreshing());
  // Returning to 0 ends the first pull, so the next one is judged by its own depth.
  v->engine().jumpTo(0);
  v->engine().jumpTo(-100);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(v->isRefreshing());
  const double normal = v->expandedExtent();
  // During a refresh the header is allowed 60 pixels more, and the indicator keeps a pull of at
  // least 60 although the list is just 10 past the top.
  EXPECT_EQ(v->maxExtent(), normal + 60);
  v->engine().jumpTo(-10);
  EXPECT_GE(v->indicatorPull(), 60);
  EXPECT_EQ(v->indicatorOpacity(), 1);
  EXPECT_TRUE(v->refreshIndicator()->isSpinning());
  // A pull released during the refresh starts nothing and resets the peak.
  v->engine().jumpTo(-120);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(v->maxPull(), 0);
  v->engine().jumpTo(0);
  clock_.advance(Milliseconds(500));
  EXPECT_FALSE(v->isRefreshing());
  EXPECT_EQ(v->maxExtent(), normal);
  EXPECT_FALSE(v->refreshIndicator()->isSpinning());
}

TEST_F(SnapScrollViewTest, ARefreshThatOutlivesTheViewTouchesNothingAndAFailureKeepsTheViewUsable) {
  QeltSnapScrollViewParams p;
  p.onRefresh = [this]() -> QCoro::Task<> { co_await sleepFor(clock_, Milliseconds(300)); };
  auto* v = view(p);
  v->engine().jumpTo(-100);
  ASSERT_TRUE(v->isRefreshing());
  delete v;
  clock_.advance(Milliseconds(300));  // sanitizers see any touch
  QeltSnapScrollViewParams f;
  f.onRefresh = [this]() -> QCoro::Task<> {
    co_await sleepFor(clock_, Milliseconds(10));
    // Thrown after a suspension, so whatever awaits the refresh has to clear the refreshing state
    // on failure as well as on success.
    throw std::runtime_error("refresh failed");
  };
  auto* failing = view(f);
  failing->engine().jumpTo(-100);
  clock_.advance(Milliseconds(10));
  EXPECT_FALSE(failing->isRefreshing());
}

TEST_F(SnapScrollViewTest, PagingFiresAtEveryChangeNearTheEndAndTheTopButtonPast350) {
  int loads = 0;
  QeltSnapScrollViewParams p;
  p.onLoadMore = [&] { ++loads; };
  auto* v = view(p);
  const double max = v->engine().metrics().maxScrollExtent;
  // The limit is 200 pixels from the end, inclusive. Repeated calls are not merged: 200, 150 and
  // 10 load once each, so the callback must cope with that.
  v->engine().jumpTo(max - 201);
  EXPECT_EQ(loads, 0);
  v->engine().jumpTo(max - 200);
  v->engine().jumpTo(max - 150);
  v->engine().jumpTo(max - 10);
  EXPECT_EQ(loads, 3);
  v->engine().jumpTo(350);
  EXPECT_FALSE(v->scrollToTop()->isShown());
  v->engine().jumpTo(350.5);
  EXPECT_TRUE(v->scrollToTop()->isShown());
  clock_.advance(Milliseconds(50));
  EXPECT_GT(v->scrollToTop()->opacity(), 0);
  EXPECT_LT(v->scrollToTop()->opacity(), 1);
  clock_.advance(Milliseconds(70));  // the fade's frames end past its 100 ms
  EXPECT_EQ(v->scrollToTop()->opacity(), 1);
  click(v->scrollToTop()->button());
  // Slowing inside the snap band on its way up, the list also snaps to 0.
  clock_.advance(Milliseconds(600));
  EXPECT_EQ(v->engine().pixels(), 0);
  EXPECT_FALSE(v->scrollToTop()->isShown());
  // A hidden wrapper that still took the mouse would block the rows beneath it.
  EXPECT_TRUE(v->scrollToTop()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The open header shows the whole large title: the descenders of "g" end
// above the header's lower edge instead of being cut by it.
TEST_F(SnapScrollViewTest, TheLargeTitleKeepsItsDescendersInsideTheHeader) {
  for (const QString& title : {QString("Settings"), QString("Language")}) {
    SCOPED_TRACE(title.toStdString());
    QeltSnapScrollViewParams p;
    p.title = title;
    auto* v = view(std::move(p), 0);
    QWidget* header = v->findChild<QWidget*>("snap_scroll_view.header");
    ASSERT_NE(header, nullptr);
    const QImage shot = header->grab().toImage();
    // The lowest row with dark ink in the title's column.
    int lowest = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 16; x < shot.width() / 2; ++x)
        if (qGray(shot.pixel(x, y)) < 128) lowest = y;
    // Without any ink the value stays -1, and the check after this one would pass for nothing.
    ASSERT_GE(lowest, 0);
    EXPECT_LT(lowest, shot.height() - 1) << "ink reaches the header's edge: cut off";
  }
}
