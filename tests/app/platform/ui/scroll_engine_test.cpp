/*
 * Checks that a ScrollView's engine turns drags, wheel turns and animations into a scroll
 * position, and when it reports start, update and end. The fixture sends synthetic events to the
 * rows inside the view, and motion after a release only goes on when a test advances the
 * FakeClock. Expectations can therefore name exact positions and milliseconds without real
 * waiting.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "platform/time/fake_clock.h"
#include "platform/ui/scroll_view.h"

using namespace zorva;

namespace {

// Sends pointer events as a device of the given kind would produce them.
class Pointer {
 public:
  // Picks the pointer type from the device type: a stylus gives a pen, a touch screen a finger,
  // and everything else, the mouse included, a generic pointer. Adding the type to the id keeps
  // the ids of different kinds apart.
  explicit Pointer(QInputDevice::DeviceType type)
      : device_(std::make_unique<QPointingDevice>(
            "test pointer", 4711 + static_cast<int>(type), type,
            type == QInputDevice::DeviceType::Stylus        ? QPointingDevice::PointerType::Pen
            : type == QInputDevice::DeviceType::TouchScreen ? QPointingDevice::PointerType::Finger
                                                            : QPointingDevice::PointerType::Generic,
            QInputDevice::Capability::Position, 1, 3)) {}
  // `local` is taken where the widget stood at the press: a held pointer
  // keeps its place on the screen while the content moves under it.
  void send(QWidget* w, QEvent::Type t, QPoint local, Qt::MouseButtons buttons) {
    if (t == QEvent::MouseButtonPress) origin_ = w->mapToGlobal(QPointF(0, 0));
    const QPointF global = origin_ + QPointF(local);
    // If the row has already scrolled up by 50 px, a move to y -25 is handed over as local y 25,
    // while the global position carries the full travel. Code that measures a drag by local
    // positions would see no movement here.
    QMouseEvent e(t, w->mapFromGlobal(global), global, Qt::LeftButton, buttons, {}, device_.get());
    QApplication::sendEvent(w, &e);
  }
  void press(QWidget* w, QPoint at) { send(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
  void move(QWidget* w, QPoint at) { send(w, QEvent::MouseMove, at, Qt::LeftButton); }
  void release(QWidget* w, QPoint at) { send(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }

 private:
  std::unique_ptr<QPointingDevice> device_;
  QPointF origin_;
};

// A column of 50 px buttons without margins or gaps, so row i starts at i * 50 and n rows are n *
// 50 px high. Clicks on all rows add up in one counter.
class Rows : public QWidget {
 public:
  explicit Rows(int n) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (int i = 0; i < n; ++i) {
      auto* b = new QPushButton(QString("row %1").arg(i));
      b->setFixedHeight(50);
      QObject::connect(b, &QPushButton::clicked, [this] { ++clicks; });
      l->addWidget(b);
      rows.push_back(b);
    }
  }
  int clicks = 0;
  std::vector<QPushButton*> rows;
};

class ScrollEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view gets the fixture's clock, which as a member outlives it: TearDown deletes the view
    // first.
    view = new ScrollView(nullptr, clock);
    rows = new Rows(40);  // 2000 px of content
    view->setContent(rows);
    view->resize(300, 500);
    view->show();
    QApplication::processEvents();
    // Added only after the view is shown and laid out, so that log starts with what the test
    // itself causes.
    events = view->engine().addNotificationListener([this](const ScrollNotification& n) {
      log.push_back(n.kind == ScrollNotification::Kind::start ? 's'
                    : n.kind == ScrollNotification::Kind::end ? 'e'
                                                              : 'u');
    });
  }
  void TearDown() override { delete view; }
  // Drags a row by dy in steps of 10 px, 10 ms apart.
  void drag(Pointer& p, int dy, bool releaseAfter = true) {
    QWidget* row = rows->rows[3];
    QPoint at(50, 25);
    p.press(row, at);
    // Each step is 10 px in 10 ms, a speed of 1000 px per second. Pass a multiple of 10 as dy, or
    // the last move goes past the point of release.
    for (int moved = 0; std::abs(moved) < std::abs(dy);) {
      moved += dy > 0 ? 10 : -10;
      clock.advance(Milliseconds(10));
      p.move(row, at + QPoint(0, moved));
    }
    if (releaseAfter) p.release(row, at + QPoint(0, dy));
  }
  // Squeezes each run of updates into a single u, so "suuue" becomes "sue" and tests don't depend
  // on the number of frames.
  std::string kinds() const {
    std::string s;
    for (char c : log)
      if (c != 'u' || s.empty() || s.back() != 'u') s += c;
    return s;
  }
  FakeClock clock;
  ScrollView* view = nullptr;
  Rows* rows = nullptr;
  Subscription events;
  std::vector<char> log;
};

}  // namespace

TEST_F(ScrollEngineTest, EveryPointerKindDragsAndTheRowUnderTheDragRunsNoTap) {
  for (auto type : {QInputDevice::DeviceType::Mouse, QInputDevice::DeviceType::TouchScreen,
                    QInputDevice::DeviceType::Stylus}) {
    view->engine().jumpTo(0);
    Pointer p(type);
    drag(p, -200, false);
    clock.advance(Milliseconds(100));  // the pointer rests before it lets go: no fling
    // y -175 is the press at 25 plus the drag of -200, so the release itself adds no movement.
    p.release(rows->rows[3], QPoint(50, -175));
    // All 200 px must arrive: the distance needed to recognise the drag is not lost from the
    // scroll position.
    EXPECT_NEAR(view->engine().pixels(), 200, 0.5) << static_cast<int>(type);
    EXPECT_EQ(rows->clicks, 0) << static_cast<int>(type);
    EXPECT_FALSE(view->engine().isScrolling());
    EXPECT_EQ(rows->pos().y(), -200);
  }
}

TEST_F(ScrollEngineTest, ClickWithoutMovingReachesTheRowAndScrollsNothing) {
  Pointer p(QInputDevice::DeviceType::Mouse);
  p.press(rows->rows[2], QPoint(10, 10));
  p.move(rows->rows[2], QPoint(12, 13));  // inside the slop
  p.release(rows->rows[2], QPoint(12, 13));
  EXPECT_EQ(rows->clicks, 1);
  EXPECT_EQ(view->engine().pixels(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ScrollEngineTest, PullPastTheTopIsBoundedAndSpringsBack) {
  Pointer p(QInputDevice::DeviceType::Mouse);
  drag(p, 900, false);
  const double pulled = view->engine().pixels();
  EXPECT_LT(pulled, 0);
  EXPECT_GE(pulled, -QeltBouncingScrollPhysics::kMaxOverscroll);
  p.release(rows->rows[3], QPoint(50, 925));
  EXPECT_TRUE(view->engine().isScrolling());
  clock.advance(Milliseconds(3000));
  EXPECT_NEAR(view->engine().pixels(), 0, 1.0);
  EXPECT_FALSE(view->engine().isScrolling());
  // The pull and the spring back count as one scroll, with no end or second start at the release.
  EXPECT_EQ(kinds(), "sue");
}

TEST_F(ScrollEngineTest, FlingGlidesOnAfterRelease) {
  Pointer p(QInputDevice::DeviceType::TouchScreen);
  // Released right after the last move, unlike the drags that rest first, so the speed of 1000 px
  // per second carries over into a fling.
  drag(p, -100);
  const double atRelease = view->engine().pixels();
  EXPECT_TRUE(view->engine().isScrolling());
  clock.advance(Milliseconds(500));
  EXPECT_GT(view->engine().pixels(), atRelease + 50);
  // A press stops the glide where it is.
  p.press(rows->rows[10], QPoint(5, 5));
  const double held = view->engine().pixels();
  clock.advance(Milliseconds(200));
  EXPECT_EQ(view->engine().pixels(), held);
  p.release(rows->rows[10], QPoint(5, 5));
}

TEST_F(ScrollEngineTest, WheelStaysWithinTheExtentsAndABurstEndsAfterItsGap) {
  // Qt counts 120 units for one notch of a common wheel; a negative angle scrolls towards the end
  // of the content.
  auto wheel = [&](int angle) {
    QWheelEvent e(QPointF(20, 20), view->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, angle),
                  Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rows->rows[0], &e);
  };
  wheel(-120);
  EXPECT_DOUBLE_EQ(view->engine().pixels(), ScrollEngine::kWheelNotch);
  wheel(120);
  // The wheel is clamped at the extent, whereas a drag may pull beyond it.
  wheel(120);  // would go above the top
  EXPECT_DOUBLE_EQ(view->engine().pixels(), 0);
  // The burst ends 100 ms after its last notch: at 99 ms it still counts as scrolling, one more
  // millisecond finishes it.
  clock.advance(Milliseconds(99));
  EXPECT_TRUE(view->engine().isScrolling());
  clock.advance(Milliseconds(1));
  EXPECT_FALSE(view->engine().isScrolling());
  // 40 rows of 50 px in a 500 px view leave 1500 px to scroll, so 60 notches reach the end only if
  // a notch is at least 25 px.
  for (int i = 0; i < 60; ++i) wheel(-120);
  EXPECT_DOUBLE_EQ(view->engine().pixels(), view->engine().metrics().maxScrollExtent);
  clock.advance(Milliseconds(100));
  EXPECT_EQ(kinds(), "suesue");
}

TEST_F(ScrollEngineTest, MapBehaviourLeavesMouseDragsToTheViewsBelow) {
  view->engine().setBehavior(kMapInteractionScrollBehavior);
  Pointer mouse(QInputDevice::DeviceType::Mouse);
  drag(mouse, -200);
  EXPECT_EQ(view->engine().pixels(), 0);
  Pointer pen(QInputDevice::DeviceType::Stylus);
  drag(pen, -200, false);
  EXPECT_GT(view->engine().pixels(), 150);
}

TEST_F(ScrollEngineTest, TheInnermostViewTakesTheDrag) {
  // The inner view lies within row 5 of the outer one, so both could claim the drag. It shows 50
  // px of its 1000 px content and has room to scroll.
  auto* inner = new ScrollView(rows->rows[5], clock);
  auto* innerRows = new Rows(20);
  inner->setContent(innerRows);
  inner->setGeometry(0, 0, 300, 50);
  inner->show();
  Pointer p(QInputDevice::DeviceType::Mouse);
  p.press(innerRows->rows[0], QPoint(10, 10));
  // Travels from y 10 to -90, which is the 100 px expected from the inner view; the outer one must
  // not move at all.
  for (int y = 10; y >= -90; y -= 10) {
    clock.advance(Milliseconds(10));
    p.move(innerRows->rows[0], QPoint(10, y));
  }
  clock.advance(Milliseconds(100));
  p.release(innerRows->rows[0], QPoint(10, -90));
  EXPECT_EQ(view->engine().pixels(), 0);
  EXPECT_NEAR(inner->engine().pixels(), 100, 0.5);
}

TEST_F(ScrollEngineTest, AnimationReportsItsEndAlsoWhenInterrupted) {
  int done = 0;
  view->engine().animateTo(300, Milliseconds(180), QEasingCurve::OutCubic, [&] { ++done; });
  clock.advance(Milliseconds(200));
  EXPECT_DOUBLE_EQ(view->engine().pixels(), 300);
  EXPECT_EQ(done, 1);
  view->engine().animateTo(0, Milliseconds(180), QEasingCurve::OutCubic, [&] { ++done; });
  clock.advance(Milliseconds(32));
  // Interrupts the second animation 32 ms into its 180 ms. Its callback must have run by the time
  // jumpTo returns, so code waiting for the end of an animation is not left hanging.
  view->engine().jumpTo(120);
  EXPECT_EQ(done, 2);
  EXPECT_DOUBLE_EQ(view->engine().pixels(), 120);
}
