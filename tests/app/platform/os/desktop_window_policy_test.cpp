// Restored window bounds checked against the displays that exist now.
#include <gtest/gtest.h>

#include <limits>

#include "platform/os/desktop_window_policy.h"

namespace zorva {
namespace {

// NaN compares false with every number, so a range check written as comparisons can let it
// through; the rows below cover that.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DesktopWindowPolicy, FitsBoundsIntoTheWorkAreaTheyOverlapMost) {
  // An area is given by its left, top, right and bottom edges, but window bounds by left, top,
  // width and height. So {1920, 0, 3840, 1040} is 1920 wide.
  const WorkArea full{0, 0, 1920, 1040};
  const WorkArea right{1920, 0, 3840, 1040};
  // The fit shrinks the window to the area, then moves it just far enough in: 800 wide at 1500
  // would end at 2300, so left becomes 1920 - 800 = 1120. For the choice of area, a window from
  // 1800 to 2600 has 120 columns in the first area and 680 in the second, so the second wins.
  struct Case {
    const char* label;
    WindowBounds bounds;
    std::vector<WorkArea> areas;
    std::optional<WindowBounds> fitted;
  } cases[] = {
      {"larger than the area shrinks", {0, 0, 2000, 1500}, {full}, WindowBounds{0, 0, 1920, 1040}},
      {"off the bottom right moves in", {1500, 900, 800, 600}, {full}, WindowBounds{1120, 440, 800, 600}},
      {"inside stays", {100, 100, 800, 600}, {full}, WindowBounds{100, 100, 800, 600}},
      {"outside every area", {-5000, 0, 800, 600}, {full}, std::nullopt},
      {"touching an edge is no overlap", {-800, 0, 800, 600}, {full}, std::nullopt},
      {"equal overlap takes the first",
       {1520, 100, 800, 600},
       {full, right},
       WindowBounds{1120, 100, 800, 600}},
      {"equal overlap, other order", {1520, 100, 800, 600}, {right, full}, WindowBounds{1920, 100, 800, 600}},
      {"larger overlap wins", {1800, 100, 800, 600}, {full, right}, WindowBounds{1920, 100, 800, 600}},
      {"zero-width area ignored", {0, 0, 800, 600}, {WorkArea{0, 0, 0, 1040}}, std::nullopt},
      {"zero-width area skipped for the next",
       {1900, 0, 800, 600},
       {WorkArea{1900, 0, 1900, 1040}, right},
       WindowBounds{1920, 0, 800, 600}},
      {"non-finite area ignored", {0, 0, 800, 600}, {WorkArea{kNan, 0, 1920, 1040}}, std::nullopt},
      {"infinite area ignored", {0, 0, 800, 600}, {WorkArea{0, 0, kInf, 1040}}, std::nullopt},
      {"no areas", {0, 0, 800, 600}, {}, std::nullopt},
      {"negative origin area",
       {-1900, -50, 800, 600},
       {WorkArea{-1920, 0, 0, 1080}},
       WindowBounds{-1900, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesktopWindowPolicy::fitBoundsToWorkAreas(c.bounds, c.areas), c.fitted) << c.label;
  }
}

TEST(DesktopWindowPolicy, RestoresOnlyFourFinitePositiveValues) {
  using O = std::optional<double>;
  // Negative left and top are accepted, as a display may lie left of or above the origin, while a
  // width or height of zero or less is refused.
  struct Case {
    O left, top, width, height;
    bool restored;
  } cases[] = {
      {10, 20, 800, 600, true},
      {-10, -20, 800, 600, true},
      {std::nullopt, 20, 800, 600, false},
      {10, 20, std::nullopt, 600, false},
      {kNan, 20, 800, 600, false},
      {10, kInf, 800, 600, false},
      {10, 20, 0, 600, false},
      {10, 20, 800, -1, false},
      {10, 20, 800, kNan, false},
  };
  for (const Case& c : cases) {
    const auto r = DesktopWindowPolicy::restoreBounds(c.left, c.top, c.width, c.height);
    EXPECT_EQ(r.has_value(), c.restored);
    // Accepted values must come back unchanged: fitting them to a display is a separate step. The
    // optionals are dereferenced only for a row that was restored.
    if (r) EXPECT_EQ(*r, (WindowBounds{*c.left, *c.top, *c.width, *c.height}));
  }
}

}  // namespace
}  // namespace zorva
