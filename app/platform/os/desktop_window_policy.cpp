/*
 * Checks a saved window rectangle and fits it to the displays at hand. restoreBounds builds a
 * rectangle from four optional values, and fitBoundsToWorkAreas picks a display for such a
 * rectangle and moves it inside. Both depend on their arguments alone, and both answer none when
 * no usable placement comes out.
 */
#include "platform/os/desktop_window_policy.h"

#include <algorithm>
#include <cmath>

namespace zorva {
namespace {

// The right and bottom edges need no check of their own: with a finite left and a finite width,
// right is finite too.
bool usableWorkArea(const WorkArea& a) {
  const double width = a.right - a.left;
  const double height = a.bottom - a.top;
  return std::isfinite(a.left) && std::isfinite(a.top) && std::isfinite(width) && std::isfinite(height) &&
         a.left < a.right && a.top < a.bottom;
}

// std::clamp is undefined for lo > hi; a window wider than the area pins to
// its left edge.
double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

std::optional<WindowBounds> DesktopWindowPolicy::restoreBounds(std::optional<double> left,
                                                               std::optional<double> top,
                                                               std::optional<double> width,
                                                               std::optional<double> height) {
  if (!left || !top || !width || !height) return std::nullopt;
  if (!std::isfinite(*left) || !std::isfinite(*top) || !std::isfinite(*width) || !std::isfinite(*height))
    return std::nullopt;
  if (*width <= 0 || *height <= 0) return std::nullopt;
  return WindowBounds{*left, *top, *width, *height};
}

std::optional<WindowBounds> DesktopWindowPolicy::fitBoundsToWorkAreas(
    const WindowBounds& bounds, const std::vector<WorkArea>& workAreas) {
  const WorkArea* best = nullptr;
  double bestOverlap = 0;
  for (const WorkArea& a : workAreas) {
    if (!usableWorkArea(a)) continue;
    const double left = std::max(a.left, bounds.left);
    const double top = std::max(a.top, bounds.top);
    const double right = std::min(a.right, bounds.left + bounds.width);
    const double bottom = std::min(a.bottom, bounds.top + bounds.height);
    // An area that only shares an edge with the window gives left == right and does not count as
    // overlapping.
    if (!(left < right) || !(top < bottom)) continue;
    const double overlap = (right - left) * (bottom - top);
    if (!best || overlap > bestOverlap) {
      best = &a;
      bestOverlap = overlap;
    }
  }
  if (!best) return std::nullopt;
  // The size is cut before the position, whose upper limit depends on it. In an area from 0 to
  // 1920, a window at 1800 and 800 wide moves to 1920 - 800 = 1120; one 2500 wide becomes 1920
  // wide at 0.
  const double width = clampTo(bounds.width, 0, best->right - best->left);
  const double height = clampTo(bounds.height, 0, best->bottom - best->top);
  return WindowBounds{clampTo(bounds.left, best->left, best->right - width),
                      clampTo(bounds.top, best->top, best->bottom - height), width, height};
}

}  // namespace zorva
