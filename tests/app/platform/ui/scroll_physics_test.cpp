/*
 * Checks the numbers that bouncing scroll physics gives for a drag, for the limit past either end
 * and for the motion after release. Each test hands plain metrics to the physics object and reads
 * back a value or a simulation, so no widget or event loop is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/scroll_physics.h"

using namespace zorva;

namespace {
ScrollMetrics at(double pixels, double max = 1000, double viewport = 800) {
  return {pixels, 0, max, viewport};
}
}  // namespace

TEST(ScrollPhysicsTest, UserOffsetMeetsGrowingResistancePastAnEnd) {
  struct Case {
    const char* name;
    ScrollMetrics m;
    ScrollDecelerationRate rate;
    double offset, expected;
  };
  // The factor is 0.52 * (1 - overscroll / viewport)^2: at 40 past the end, 0.52 * 0.95^2 =
  // 0.4693, so -10 moves -4.693. Resistance covers as much movement as the overscroll: 40 / 0.4693
  // = 85.23 of the -100 is spent on it, and the remaining 14.77 counts in full, giving -54.77.
  // Going back, the overscroll left after the move counts, here 30.
  const Case cases[] = {
      {"inside the extents: unchanged", at(500), ScrollDecelerationRate::normal, 37, 37},
      // Offsets in pointer direction: up (negative) pushes further past the end.
      {"40 past the end, 10 further", at(1040), ScrollDecelerationRate::normal, -10,
       -10 * 0.52 * 0.95 * 0.95},
      {"40 past the end, 100 further: past the limit", at(1040), ScrollDecelerationRate::normal, -100,
       -(40 + (100 - 40 / (0.52 * 0.95 * 0.95)))},
      {"40 past the start, 10 further down", at(-40), ScrollDecelerationRate::normal, 10,
       10 * 0.52 * 0.95 * 0.95},
      {"40 past the end, 10 back: the easing fraction", at(1040), ScrollDecelerationRate::normal, 10,
       10 * 0.52 * std::pow(1 - 30.0 / 800, 2)},
      {"fast rate halves the factor", at(1040), ScrollDecelerationRate::fast, -10, -10 * 0.26 * 0.95 * 0.95},
  };
  for (const auto& c : cases) {
    QeltBouncingScrollPhysics p(c.rate);
    EXPECT_NEAR(p.applyPhysicsToUserOffset(c.m, c.offset), c.expected, 1e-9) << c.name;
  }
  EXPECT_NEAR(QeltBouncingScrollPhysics().applyPhysicsToUserOffset(at(1040), -10), -4.693, 1e-3);
  EXPECT_NEAR(QeltBouncingScrollPhysics().applyPhysicsToUserOffset(at(1040), -100), -54.77, 1e-2);
}

TEST(ScrollPhysicsTest, NeverMoreThan150PastEitherEnd) {
  QeltBouncingScrollPhysics p;
  struct Case {
    // The refused part keeps its sign: -200 lies 50 beyond the limit of -150, so -50 is refused.
    double value, refused;
  } cases[] = {{1200, 50}, {1150, 0}, {1100, 0}, {500, 0}, {-150, 0}, {-200, -50}, {-151, -1}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(p.applyBoundaryConditions(at(1000), c.value), c.refused) << c.value;
}

TEST(ScrollPhysicsTest, ReleaseMotion) {
  QeltBouncingScrollPhysics p;
  // Out of range: a slow return, whatever the fling.
  auto pastStart = p.createBallisticSimulation(at(-30), -5000);
  ASSERT_TRUE(pastStart);
  // The sign points back into the range, up from -30 here and down from 1030 below.
  EXPECT_DOUBLE_EQ(pastStart->initialVelocity(), 10);
  auto pastEnd = p.createBallisticSimulation(at(1030), 3000);
  ASSERT_TRUE(pastEnd);
  EXPECT_DOUBLE_EQ(pastEnd->initialVelocity(), -10);
  EXPECT_NEAR(pastStart->x(5), 0, 1);
  EXPECT_NEAR(pastEnd->x(5), 1000, 1);
  // In range: nothing below the tolerance's velocity.
  EXPECT_FALSE(p.createBallisticSimulation(at(500), 5));
  // A fling glides, crosses the end, springs back and rests at it.
  auto fling = p.createBallisticSimulation(at(900), 4000);
  ASSERT_TRUE(fling);
  EXPECT_GT(fling->x(0.05), 900);
  double peak = 0;
  for (double t = 0; t < 3; t += 0.01) peak = std::max(peak, fling->x(t));
  EXPECT_GT(peak, 1000);
  EXPECT_NEAR(fling->x(6), 1000, 1);
  EXPECT_TRUE(fling->isDone(6));
}

TEST(ScrollPhysicsTest, FittingContentDragsOnlyOverAnAlwaysScrollableParent) {
  ScrollMetrics fits{0, 0, 0, 800};
  EXPECT_FALSE(QeltBouncingScrollPhysics().shouldAcceptUserOffset(fits));
  EXPECT_TRUE(QeltBouncingScrollPhysics::overAlwaysScrollable().shouldAcceptUserOffset(fits));
}
