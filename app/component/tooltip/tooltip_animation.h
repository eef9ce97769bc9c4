#pragma once
// The tooltips' fade and scale: a value from 0 to 1 over the forward time and
// back over the reverse time, on frames of a Clock. Opacity follows it
// through ease-in-out, the scale (0.8 to 1) through ease-out-back.
#include <QEasingCurve>
#include <functional>

#include "platform/time/clock.h"

namespace zorva {

class TooltipAnimation {
 public:
  TooltipAnimation(Clock& clock, Milliseconds forward, Milliseconds reverse, std::function<void()> onFrame);
  void forward();
  // Runs back to 0; `done` when it gets there (not when interrupted).
  void reverse(std::function<void()> done);
  void stop() { ticker_.cancel(); }
  double value() const { return value_; }
  double opacity() const;
  double scale() const;
  bool running() const { return ticker_.isActive(); }

 private:
  void run(double target, Milliseconds duration, std::function<void()> done);
  Clock* clock_;
  Milliseconds forward_, reverse_;
  std::function<void()> onFrame_;
  double value_ = 0, from_ = 0, to_ = 0;
  Milliseconds start_{0}, duration_{0};
  Timer ticker_;
  std::function<void()> done_;
};

}  // namespace zorva
