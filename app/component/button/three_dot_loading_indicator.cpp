/*
 * Draws three bouncing dots without storing any animation state. The timer only asks for repaints
 * while the widget is shown, and paintEvent works out the positions from the clock, so a late or
 * lost tick does not slow the motion.
 */
#include "component/button/three_dot_loading_indicator.h"

#include <QPainter>
#include <cmath>

namespace zorva {

ThreeDotLoadingIndicator::ThreeDotLoadingIndicator(double size, QColor color, QWidget* parent, Clock& clock)
    : QWidget(parent), size_(size), color_(color), clock_(&clock) {
  // Lets clicks pass through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

QSize ThreeDotLoadingIndicator::sizeHint() const {
  const int s = static_cast<int>(std::ceil(size_));
  return QSize(s, s);
}

double ThreeDotLoadingIndicator::lift(int dot, double phase) {
  // Each dot rises and falls over the first 60 % of its own shifted cycle.
  double t = std::fmod(phase - dot * 0.15 + 1.0, 1.0) / 0.6;
  // Dot 1 at phase 0.45 has t = 0.3 / 0.6 = 0.5, the top of its arc. The added 1.0 keeps the fmod
  // argument positive: dot 2 at phase 0 lands at 0.7 and rests.
  return t >= 1.0 ? 0.0 : std::sin(t * M_PI);
}

void ThreeDotLoadingIndicator::showEvent(QShowEvent*) {
  ticker_ = clock_->startTimer(
      Milliseconds(16), [this] { update(); }, true);
}

void ThreeDotLoadingIndicator::hideEvent(QHideEvent*) { ticker_.cancel(); }

void ThreeDotLoadingIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  // Position within the cycle, from 0 up to but not including 1; 2100 ms gives 0.5.
  const double phase =
      std::fmod(static_cast<double>(clock_->elapsed().count()), static_cast<double>(kCycle.count())) /
      kCycle.count();
  const double d = size_ / 5.0;
  for (int i = 0; i < 3; ++i) {
    const double x = d / 2 + i * 2 * d;
    // A full lift is a quarter of the size: at size 40 the centre rises from 20 to 10.
    const double y = size_ / 2 - lift(i, phase) * size_ / 4;
    p.drawEllipse(QPointF(x + d / 2, y), d / 2, d / 2);
  }
}

}  // namespace zorva
