/*
 * Computes the window-to-design ratios that scale lengths and keeps the one adaptation the process
 * shares.
 */
#include "platform/ui/screen_adaptation.h"

#include <algorithm>

namespace zorva {

namespace {
ScreenAdaptation& currentAdaptation() {
  static ScreenAdaptation adaptation;
  return adaptation;
}
}  // namespace

double ScreenAdaptation::widthFactor() const {
  // An empty size gives 1, which avoids dividing by zero.
  if (design_.width() <= 0 || window_.width() <= 0) return 1;
  return window_.width() / design_.width();
}

double ScreenAdaptation::heightFactor() const {
  if (design_.height() <= 0 || window_.height() <= 0) return 1;
  // With design and window heights both 500, split-screen mode gives 700 / 500 = 1.4; with both at
  // 800 the factor is 1.
  const double height = splitScreen_ ? std::max(window_.height(), kSplitScreenMinHeight) : window_.height();
  return height / design_.height();
}

const ScreenAdaptation& ScreenAdaptation::current() { return currentAdaptation(); }
void ScreenAdaptation::setCurrent(const ScreenAdaptation& adaptation) { currentAdaptation() = adaptation; }

}  // namespace zorva
