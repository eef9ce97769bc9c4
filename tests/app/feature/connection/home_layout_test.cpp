/*
 * Checks the pure functions that lay out the home page and choose a node, mostly at the values
 * where their answers change. No widgets are built: literal inputs go in and worked results are
 * compared.
 */
#include <gtest/gtest.h>

#include <limits>

#include "feature/connection/presentation/ui/home_layout.h"

namespace zorva {
namespace {

TEST(HomeLayoutTest, BodyWidthChoosesTheLayoutAndZoomTheMarkerLevel) {
  EXPECT_FALSE(isDesktopHomeBody(959));
  EXPECT_TRUE(isDesktopHomeBody(960));
  EXPECT_EQ(markerLevelForZoom(3.5), MarkerLevel::country);
  EXPECT_EQ(markerLevelForZoom(3.51), MarkerLevel::city);
  // NaN lands on the city side, as it does when country is tested by zoom <= 3.5.
  EXPECT_EQ(markerLevelForZoom(std::numeric_limits<double>::quiet_NaN()), MarkerLevel::city);
}

TEST(HomeLayoutTest, MarkerPopInDelaysStopGrowingAt150) {
  // The delay is 20 ms an index; index 8 would give 160 and is held at 150.
  const std::pair<int, int> cases[] = {{0, 0}, {3, 60}, {7, 140}, {8, 150}, {40, 150}};
  for (auto [index, ms] : cases) EXPECT_EQ(markerPopDelayMs(index), ms) << index;
}

TEST(HomeLayoutTest, LocationMenuHeightGrowsByRowsUpTo345) {
  // n rows take 64n + 8, so 5 give 328; 7 would take 456 and are held at 345.
  const std::pair<int, double> cases[] = {{0, 0}, {1, 72}, {2, 136}, {3, 200}, {5, 328}, {7, 345}};
  for (auto [n, h] : cases) EXPECT_EQ(desktopLocationMenuHeight(n), h) << n;
}

TEST(HomeLayoutTest, LocationMenuFlipsAtTheRightAndBottomEdgesAndStays8In) {
  // The menu starts at anchor + (22, -14). At x 900 it would end at 1172, past 1000, so it starts
  // at 900 - 22 - 250 = 628.
  const QSizeF menu(250, 200), map(1000, 700);
  struct Case {
    QPointF anchor;
    QPointF topLeft;
  } cases[] = {
      {{100, 100}, {122, 86}},   // right of and below the marker
      {{900, 100}, {628, 86}},   // near the right edge: to its left
      {{100, 650}, {122, 436}},  // near the bottom: above it
      {{5, 5}, {27, 8}},         // never above 8
  };
  for (const Case& c : cases) EXPECT_EQ(desktopLocationMenuTopLeft(c.anchor, menu, map), c.topLeft) << c.anchor.x();
  EXPECT_EQ(desktopLocationMenuTopLeft({50, 50}, {250, 345}, {100, 100}), QPointF(8, 8));
}

NodeModel node(std::int64_t id, NodeStatusColor color, LineType line) {
  NodeModel n;
  n.id = id;
  n.color = color;
  n.lineType = line;
  return n;
}

TEST(HomeLayoutTest, BestNodeByColourThenLineNeverRestrictedOrBusy) {
  using C = NodeStatusColor;
  using L = LineType;
  EXPECT_EQ(pickBestNode({node(1, C::yellow, L::premium), node(2, C::green, L::standard), node(3, C::green, L::pro)})->id, 3);
  EXPECT_EQ(pickBestNode({node(4, C::green, L::pro), node(5, C::green, L::pro)})->id, 4) << "equals keep the order";
  // Id 0 is restricted, so its better colour and line do not count.
  EXPECT_EQ(pickBestNode({node(0, C::green, L::premium), node(6, C::yellow, L::standard)})->id, 6);
  EXPECT_FALSE(pickBestNode({node(0, C::green, L::pro), node(7, C::grey, L::premium)}));
}

}  // namespace
}  // namespace zorva
