/*
 * Checks a number that counts towards its target and a text made of styled spans with a link. The
 * counter tests advance the fixture's clock in multiples of a 16 ms frame and read the number
 * shown. The inline text tests find a span's rectangle first, then send mouse events to points
 * inside it.
 */
#include <gtest/gtest.h>

#include "component/text/animated_counter.h"
#include "component/text/inline_text_view.h"
#include "core/theme/theme_accessor.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
class TextTest : public ViewTest {
 protected:
  AnimatedCounter* counter(int value) {
    return show(new AnimatedCounter(value, textOf(host_).title, Milliseconds(1760), nullptr, clock_));
  }
};
}  // namespace

TEST_F(TextTest, CounterClimbsThroughWholeNumbersAndEndsOnTime) {
  auto* c = counter(120);
  c->animateTo(150);
  int last = 120;
  // The loop makes 109 steps of 16 ms, 1744 in all, which leaves one frame of the 1760 ms. The
  // count must still be running then and end with the next step.
  for (int ms = 0; ms < 1744; ms += 16) {
    clock_.advance(Milliseconds(16));
    EXPECT_GE(c->shownValue(), last);
    last = c->shownValue();
  }
  EXPECT_TRUE(c->isCounting());
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(c->shownValue(), 150);
  EXPECT_FALSE(c->isCounting());
}

TEST_F(TextTest, CounterRestartsFromTheNumberOnScreen) {
  auto* c = counter(100);
  c->animateTo(150);
  clock_.advance(Milliseconds(496));
  const int mid = c->shownValue();
  // Progress is linear: 50 * 496 / 1760 is about 14, so 114 is on screen.
  EXPECT_NEAR(mid, 114, 1);
  c->animateTo(200);
  // The first count had 1264 ms left, so still being below 200 after 1744 ms proves that the time
  // starts over.
  clock_.advance(Milliseconds(1744));
  EXPECT_LT(c->shownValue(), 200);  // a full duration again
  clock_.advance(Milliseconds(16));
  EXPECT_EQ(c->shownValue(), 200);
  // To the number shown: it stays the whole time.
  c->animateTo(200);
  clock_.advance(Milliseconds(800));
  EXPECT_EQ(c->shownValue(), 200);
  EXPECT_TRUE(c->isCounting());
  // A parent's new value: ignored during a count, at once otherwise.
  c->setValue(20);
  EXPECT_EQ(c->shownValue(), 200);
  clock_.advance(Milliseconds(1000));
  // The 20 passed during the count is dropped, not kept for later: 1800 ms have passed, the count
  // is over and 200 remains.
  EXPECT_EQ(c->shownValue(), 200);
  c->setValue(10);
  EXPECT_EQ(c->shownValue(), 10);
  c->setValue(20);
  EXPECT_EQ(c->shownValue(), 20);
}

TEST_F(TextTest, InlineLinkPressesShowsPressedStyleAndTapsOnlyOnReleaseOverIt) {
  const auto& t = textOf(host_);
  const auto plain = t.body.withColor(colorsOf(host_).textSecondary);
  const auto link = t.link.withColor(ui::argb(0xFF316EE8));
  const auto pressed = t.link.withColor(ui::argb(0xFF7FA9F1));
  int taps = 0;
  auto* v = show(new InlineTextView({TextSpan{"I have read and agree to the ", plain, {}, {}},
                                     animatedTextSpan("Terms of Service", link, pressed, [&] { ++taps; }),
                                     TextSpan{" and the policy.", plain, {}, {}}}),
                 QSize(360, 60));
  const QRectF r = v->spanRect(1);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(v->spanAt(r.center()), 1);
  EXPECT_EQ(v->spanAt(v->spanRect(0).center()), 0);
  EXPECT_EQ(v->spanAt(QPointF(355, 55)), -1);  // beyond the glyphs
  press(v, r.center().toPoint());
  EXPECT_EQ(v->pressedSpan(), 1);
  release(v, r.center().toPoint());
  EXPECT_EQ(v->pressedSpan(), -1);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(haptics(), 1);
  // A drag away from the link restores it and runs nothing.
  press(v, r.center().toPoint());
  QTest::mouseMove(v, v->spanRect(0).center().toPoint());
  // A move caused by no button but made with the left one held is what Qt reports during a drag.
  QMouseEvent move(QEvent::MouseMove, v->spanRect(0).center(), v->mapToGlobal(v->spanRect(0).center()),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(v, &move);
  EXPECT_EQ(v->pressedSpan(), -1);
  release(v, v->spanRect(0).center().toPoint());
  EXPECT_EQ(taps, 1);
  // Plain text takes no press.
  press(v, v->spanRect(0).center().toPoint());
  EXPECT_EQ(v->pressedSpan(), -1);
}

TEST_F(TextTest, InlineTextKeepsRoomForEveryWrappedLine) {
  const auto style = textOf(host_).body;
  auto* v = show(new InlineTextView({TextSpan{QString("wrapped words ").repeated(20), style, {}, {}}}),
                 QSize(200, 20));
  // Lets pending layout events run, since the minimum height depends on the width the view really
  // gets. It was shown 20 pixels high, far too low for text that wraps.
  QApplication::processEvents();
  EXPECT_GT(v->minimumHeight(), 3 * 20);
  EXPECT_EQ(v->minimumHeight(), v->heightForWidth(200));
}
