/*
 * Checks tooltips from the bottom up: the animation curves, the pure placement functions, the
 * shared tooltip shown through static calls, and the widget that carries its own bubble. The first
 * two need no window. The others run in a host of 800 by 600 with an overlay, where a request
 * takes effect once the clock advances, so tests alternate between a request, a step of the clock
 * and a look at the bubble. The shared tooltip has one controller, which the fixture resets after
 * a test.
 */
#include <gtest/gtest.h>

#include "component/tooltip/qelt_tooltip.h"
#include "component/tooltip/qelt_tooltip_widget.h"
#include "component/tooltip/tooltip_animation.h"
#include "component/tooltip/tooltip_bubble.h"
#include "component/tooltip/tooltip_geometry.h"
#include "foundation/theme/zorva_curves.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/overlay_host.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;
using P = QeltTooltipPosition;

TEST(TooltipAnimationTest, FadesOnTheEaseInOutBezierAndOvershootsOnTheEaseOutBackOne) {
  FakeClock clock;
  TooltipAnimation a(clock, Milliseconds(200), Milliseconds(150), [] {});
  a.forward();
  clock.advance(Milliseconds(50));
  // 50 of 200 ms is a progress of 0.25, with some room for frame steps. A cubic start would give 4
  // * 0.25^3 = 0.0625, below the 0.1 asked for next.
  ASSERT_NEAR(a.value(), 0.25, 0.05);
  EXPECT_NEAR(a.opacity(), ui::easeInOut().valueForProgress(a.value()), 1e-9);
  EXPECT_GT(a.opacity(), 0.1) << "not the cubic's slow 4t^3 start";
  // At 120 ms, a progress of 0.6, the scale is already beyond 1, while the opacity follows a curve
  // of its own.
  clock.advance(Milliseconds(70));
  EXPECT_GT(a.scale(), 1.0) << "past its end size before it settles";
  clock.advance(Milliseconds(200));
  EXPECT_NEAR(a.scale(), 1.0, 1e-9);
  EXPECT_NEAR(a.opacity(), 1.0, 1e-9);
}

TEST(TooltipGeometryTest, SmartPlacementFallsBackInOrder) {
  const QSizeF bubble(120, 30);
  // The bubble needs its own size plus some distance. With the target's top at 40, a height of 30
  // leaves just 10 above it, so below is tried, then left, then right. A target starting at x =
  // 100 cannot hold a width of 120 on its left, but ending at 180 it has room on the right. If
  // nothing fits, the preferred side is kept.
  struct Case {
    const char* what;
    P preferred;
    QRectF target;
    QSizeF window;
    P expected;
  } cases[] = {
      {"room above", P::topCenter, {300, 200, 80, 40}, {800, 600}, P::topCenter},
      {"40 from the top: below", P::topCenter, {300, 40, 80, 40}, {800, 600}, P::bottomCenter},
      {"no room below either: left", P::topCenter, {300, 40, 80, 520}, {800, 600}, P::leftCenter},
      {"nor left: right", P::topCenter, {100, 40, 80, 520}, {800, 600}, P::rightCenter},
      {"nowhere: stays", P::topCenter, {100, 40, 600, 520}, {800, 600}, P::topCenter},
      {"left edge flips right", P::leftCenter, {0, 200, 80, 40}, {800, 600}, P::rightCenter},
      {"near the right edge below still fits",
       P::bottomCenter,
       {740, 100, 50, 20},
       {800, 600},
       P::bottomCenter},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tooltip::smartPosition(c.preferred, c.target, bubble, c.window), c.expected) << c.what;
  // Failing all, it stays above, clamped to the top margin.
  EXPECT_EQ(tooltip::finalPosition(P::topCenter, {100, 40, 600, 520}, bubble, {800, 600}, {}).y(), 16);
  // Sliding left along the target keeps the 16 margin; the offset comes after clamping.
  const QPointF slid = tooltip::finalPosition(P::bottomCenter, {740, 100, 50, 20}, bubble, {800, 600}, {});
  // The target's centre is 765, so a centred bubble would span 705 to 825. It slides to 664, and
  // the offset of 10 then gives 674, inside the margin.
  EXPECT_EQ(slid.x(), 800 - 120 - 16);
  EXPECT_EQ(tooltip::finalPosition(P::bottomCenter, {740, 100, 50, 20}, bubble, {800, 600}, {10, 0}).x(),
            674);
  // The arrow keeps its place in the bubble.
  EXPECT_EQ(tooltip::arrowAnchor(P::bottomCenter, bubble), QPointF(60, 0));
  // A bubble above its target points down, so the anchor lies on the bottom edge, 18 in from the
  // left. The next call passes an invalid size and still gets a usable point on the left edge.
  EXPECT_EQ(tooltip::arrowAnchor(P::topLeft, bubble), QPointF(18, 30));
  EXPECT_EQ(tooltip::arrowAnchor(P::rightBottom, QSizeF()), QPointF(0, 32));
}

TEST(TooltipGeometryTest, TheWindowIsGrownBy50ForTracking) {
  const QSizeF w(800, 600);
  EXPECT_TRUE(tooltip::inViewport({100, -80, 50, 40}, w));    // bottom at −40
  EXPECT_FALSE(tooltip::inViewport({100, -100, 50, 40}, w));  // bottom at −60
  EXPECT_FALSE(tooltip::inViewport({100, -90, 50, 40}, w));   // bottom exactly at −50
  // On the right the limit is 800 + 50 = 850. A target that starts exactly there merely touches
  // the grown window and counts as outside, as at the top.
  EXPECT_TRUE(tooltip::inViewport({849, 100, 50, 40}, w));
  EXPECT_FALSE(tooltip::inViewport({850, 100, 50, 40}, w));
}

namespace {
class TooltipTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    QeltTooltip::setClock(clock_);
    host_->resize(800, 600);
    host_->show();
    OverlayHost::install(host_);
    target = new QWidget(host_);
    target->setGeometry(300, 200, 80, 40);
    target->show();
  }
  void TearDown() override {
    // Hides while the test clock is still in use, then gives the system clock back, so that
    // neither a bubble nor this fixture's clock carries over into later tests.
    QeltTooltip::hideAll();
    QeltTooltip::setClock(Clock::system());
    ViewTest::TearDown();
  }
  TooltipOverlay* overlay() { return QeltTooltip::controller().overlay(); }
  // Empty when nothing is shown, so a missing bubble fails a comparison instead of crashing the
  // test.
  QString shownText() { return overlay() ? overlay()->bubble()->text() : QString(); }
  QWidget* target = nullptr;
};
}  // namespace

TEST_F(TooltipTest, DuringADelayTheLatestRequestWinsAndWhileShownRequestsAreDropped) {
  QeltTooltipConfig cfg;
  cfg.showDelay = 1200;
  QeltTooltip::showText(target, target, "first", cfg);
  clock_.advance(Milliseconds(100));
  QeltTooltip::showText(target, target, "second", cfg);
  // The second request came at 100 ms, so it is due at 1300. The clock stops at 1299, past the
  // 1200 at which the first was due, which proves that one was cancelled.
  clock_.advance(Milliseconds(1199));
  EXPECT_EQ(overlay(), nullptr);
  clock_.advance(Milliseconds(1));
  EXPECT_EQ(shownText(), "second");
  QeltTooltip::showText(target, target, "third", {});
  clock_.advance(Milliseconds(50));
  EXPECT_EQ(shownText(), "second");
  // hideAll during a pending delay: nothing shows.
  QeltTooltip::hideAll();
  QeltTooltip::showText(target, target, "fourth", cfg);
  QeltTooltip::hideAll();
  clock_.advance(Milliseconds(2000));
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(TooltipTest, AutoHideExitsAfterItsTimeAndANewRequestWaitsForTheRemoval) {
  QeltTooltipConfig cfg;
  cfg.autoHideDuration = 2000;
  QeltTooltip::showText(target, target, "hint", cfg);
  clock_.advance(Milliseconds(1));
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(OverlayHost::of(host_)->layers(OverlayTier::top).size(), 1);
  clock_.advance(Milliseconds(300));
  EXPECT_NEAR(overlay()->bubble()->opacity(), 1, 1e-9);
  clock_.advance(Milliseconds(1700));  // 2000 after insertion: the exit starts
  ASSERT_NE(overlay(), nullptr);
  // A bubble on its way out still occupies the controller, so this request is dropped rather than
  // queued.
  QeltTooltip::showText(target, target, "refused", {});
  clock_.advance(Milliseconds(100));
  EXPECT_EQ(shownText(), "hint");
  // The exit is still running after 100 ms and done after 160; from then on requests are accepted
  // again.
  clock_.advance(Milliseconds(60));
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(QeltTooltip::controller().isShowing());
  QeltTooltip::showText(target, target, "accepted", {});
  clock_.advance(Milliseconds(1));
  EXPECT_EQ(shownText(), "accepted");
  // hideAll during an exit removes at once; the exit's end changes nothing.
  cfg.autoHideDuration = 100;
  QeltTooltip::hideAll();
  QeltTooltip::showText(target, target, "short", cfg);
  // 50 ms past the auto-hide time, so hideAll meets an exit that is already running.
  clock_.advance(Milliseconds(150));
  QeltTooltip::hideAll();
  EXPECT_EQ(overlay(), nullptr);
  clock_.advance(Milliseconds(300));
  EXPECT_FALSE(QeltTooltip::controller().isShowing());
}

TEST_F(TooltipTest, FollowsTheTargetAndLeavesWhenItGoesOrLeavesTheWindow) {
  QeltTooltip::showText(target, target, "follow", {});
  clock_.advance(Milliseconds(20));
  ASSERT_NE(overlay(), nullptr);
  // Counting rebuilds shows that a shift of one pixel each way is ignored, while two more to the
  // side cause exactly one rebuild at the next 16 ms tick.
  const int before = overlay()->rebuilds();
  target->move(target->x() + 1, target->y() + 1);
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(overlay()->rebuilds(), before);
  target->move(target->x() + 2, target->y());
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(overlay()->rebuilds(), before + 1);
  const QRectF bubble(overlay()->bubble()->boxTopLeft(), overlay()->bubble()->boxSize());
  EXPECT_LT(bubble.bottom(), target->y());  // above it
  target->move(300, -80);                   // bottom at −40: stays
  clock_.advance(Milliseconds(16));
  EXPECT_NE(overlay(), nullptr);
  target->move(300, -100);  // bottom at −60: gone within one tick
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(overlay(), nullptr);
  // A target deleted while shown.
  auto* other = new QWidget(host_);
  other->setGeometry(100, 300, 40, 40);
  other->show();
  QeltTooltip::showText(other, other, "gone", {});
  clock_.advance(Milliseconds(20));
  ASSERT_NE(overlay(), nullptr);
  // The target goes without notice, and the following tick has to find that out without touching
  // it.
  delete other;
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(TooltipTest, ARequestWhoseViewIsGoneWhenItsDelayEndsIsDropped) {
  auto* context = new QWidget(host_);
  QeltTooltipConfig cfg;
  cfg.showDelay = 300;
  QeltTooltip::showText(context, target, "late", cfg);
  // The target is still alive; losing the context alone is enough to drop the request.
  delete context;
  clock_.advance(Milliseconds(400));
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(QeltTooltip::controller().isShowing());
}

TEST_F(TooltipTest, EmbeddedBubbleLivesInTheOverlayAndFollowsItsChild) {
  auto* child = new QWidget();
  child->setFixedSize(100, 40);
  QeltTooltipConfig cfg;
  cfg.position = P::bottomCenter;
  auto* w = new QeltTooltipWidget(child, "3 chances", true, cfg, false, host_, clock_);
  w->setGeometry(200, 100, 100, 40);
  w->show();
  EXPECT_FALSE(w->isShown());
  clock_.advance(Milliseconds(1));  // the first timer turn
  ASSERT_TRUE(w->isShown());
  ASSERT_NE(w->bubble(), nullptr);
  EXPECT_NE(w->bubble()->parentWidget(), w);  // not clipped by the view
  EXPECT_EQ(w->bubble()->parentWidget()->objectName(), "qelt_tooltip_widget.layer");
  const QRectF r = w->bubbleRect();
  // The rectangle is relative to the widget: its height of 40 plus a gap of 12 gives the top, and
  // half its width of 100 the centre.
  EXPECT_EQ(r.top(), 40 + 12);
  EXPECT_EQ(r.center().x(), 50);
  w->move(260, 150);
  clock_.advance(Milliseconds(16));
  // The layer's coordinates are those of the host, so the expected corner is the widget's new
  // position plus the old relative one. Half a pixel is left for rounding.
  const QPointF moved = w->bubble()->boxTopLeft() - (QPointF(260, 150) + r.topLeft());
  EXPECT_LE(std::abs(moved.x()), 0.5);
  EXPECT_LE(std::abs(moved.y()), 0.5);
  clock_.advance(Milliseconds(5000));
  EXPECT_TRUE(w->isShown());  // no auto-hide: it stays
  delete w;
  // Runs the clock on after the deletion, so a timer that outlived the widget would fire here.
  clock_.advance(Milliseconds(300));
}

TEST_F(TooltipTest, EmbeddedVisibilityTimersAndKeptContent) {
  QeltTooltipConfig cfg;
  cfg.position = P::topCenter;
  cfg.showDelay = 200;
  auto* w = new QeltTooltipWidget(new QWidget(), "a", true, cfg, true, host_, clock_);
  w->setGeometry(200, 0, 100, 40);  // at the window's top edge
  w->show();
  clock_.advance(Milliseconds(100));
  w->setTooltip("a", false, cfg);  // off during the delay: nothing shows
  clock_.advance(Milliseconds(200));
  EXPECT_FALSE(w->isShown());
  // The delay starts over in full; the 100 ms spent before the switch-off do not count.
  w->setTooltip("a", true, cfg);
  clock_.advance(Milliseconds(200));
  ASSERT_TRUE(w->isShown());
  // The widget sits at y = 0, so a negative top is above the window. Unlike the shared tooltip,
  // this one keeps its side even without room.
  EXPECT_LT(w->bubbleRect().top(), 0);  // drawn partly off the window, not moved
  clock_.advance(Milliseconds(250));    // fully in
  w->setTooltip("b", true, cfg);
  EXPECT_EQ(w->bubble()->text(), "a");  // kept while shown
  w->setTooltip("b", false, cfg);
  clock_.advance(Milliseconds(100));
  EXPECT_EQ(w->bubble()->text(), "a");  // through the exit
  clock_.advance(Milliseconds(150));
  EXPECT_FALSE(w->isShown());
  // The text held back during the last showing appears with the new one.
  w->setTooltip("b", true, cfg);
  clock_.advance(Milliseconds(200));
  EXPECT_EQ(w->bubble()->text(), "b");
  // Auto-hide: away while still visible, back only after off and on.
  cfg.autoHideDuration = 500;
  cfg.showDelay = 0;
  auto* a = new QeltTooltipWidget(new QWidget(), "x", true, cfg, false, host_, clock_);
  a->setGeometry(100, 300, 50, 20);
  a->show();
  clock_.advance(Milliseconds(1));
  ASSERT_TRUE(a->isShown());
  a->setTooltip("y", true, cfg);
  EXPECT_EQ(a->bubble()->text(), "y");  // without keeping: at once
  clock_.advance(Milliseconds(800));
  EXPECT_FALSE(a->isShown());
  // The visible flag is still on, and that alone must not bring the bubble back.
  clock_.advance(Milliseconds(800));
  EXPECT_FALSE(a->isShown());
  // Off and on within one turn is enough to arm it again, although no time passes between the two
  // calls.
  a->setTooltip("y", false, cfg);
  a->setTooltip("y", true, cfg);
  clock_.advance(Milliseconds(1));
  EXPECT_TRUE(a->isShown());
}
