/*
 * Draws a black veil whose strength follows a watched dim value, and hides itself while inactive
 * or fully transparent.
 */
#include "feature/connection/presentation/ui/background_dimmer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "feature/tunnel/presentation/home_state_holders.h"

namespace zorva {

BackgroundDimmer::BackgroundDimmer(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("background_dimmer"));
  hide();
  requestBuild();
}

// A dim of 0.6 gives 0.3, and 1.5 gives 0.5. NaN would pass through clamp, so non-finite input
// becomes 0 first.
double BackgroundDimmer::opacityFor(double dim) {
  if (!std::isfinite(dim)) return 0;
  return std::clamp(dim, 0.0, 1.0) / 2;
}

void BackgroundDimmer::build() {
  dim_ = watch(backgroundDimProvider);
  setVisible(active_ && opacityFor(dim_) > 0);
  update();
}

void BackgroundDimmer::setActive(bool active) {
  active_ = active;
  setVisible(active_ && opacityFor(dim_) > 0);
}

void BackgroundDimmer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor black(Qt::black);
  black.setAlphaF(opacityFor(dim_));
  p.fillRect(rect(), black);
}

}  // namespace zorva
