/*
 * Moves one progress value between 0 and 1 on a repeating 16 ms timer and calls onFrame_ after
 * each step, where the owner reads opacity() and scale(). Both directions go through run(), which
 * starts from the present value, so turning round halfway makes no jump.
 */
#include "component/tooltip/tooltip_animation.h"

#include <algorithm>

#include "foundation/theme/zorva_curves.h"

namespace zorva {

TooltipAnimation::TooltipAnimation(Clock& clock, Milliseconds forward, Milliseconds reverse,
                                   std::function<void()> onFrame)
    : clock_(&clock), forward_(forward), reverse_(reverse), onFrame_(std::move(onFrame)) {}

// The fade's ease-in-out and the scale's ease-out-back as the cubic Bézier
// curves (0.42, 0, 0.58, 1) and (0.175, 0.885, 0.32, 1.275).
double TooltipAnimation::opacity() const { return ui::easeInOut().valueForProgress(value_); }

double TooltipAnimation::scale() const {
  static const QEasingCurve easeOutBack = ui::cubicBezier(0.175, 0.885, 0.32, 1.275);
  return 0.8 + 0.2 * easeOutBack.valueForProgress(value_);
}

void TooltipAnimation::forward() { run(1.0, forward_, {}); }

void TooltipAnimation::reverse(std::function<void()> done) { run(0.0, reverse_, std::move(done)); }

void TooltipAnimation::run(double target, Milliseconds duration, std::function<void()> done) {
  // From a value of 0.5, a run to 0 with a reverse time of 150 ms takes 75 ms.
  from_ = value_;
  to_ = target;
  // The time left is in proportion to the way left.
  duration_ = Milliseconds(static_cast<long long>(duration.count() * std::abs(to_ - from_)));
  start_ = clock_->elapsed();
  // Overwriting done_ discards the callback of an interrupted run.
  done_ = std::move(done);
  ticker_ = clock_->startTimer(
      Milliseconds(16),
      [this] {
        // With no way left the duration is 0; t is then 1, which avoids the division and ends the
        // run on its first tick.
        const double t = duration_.count() <= 0
                             ? 1.0
                             : std::min(1.0, static_cast<double>((clock_->elapsed() - start_).count()) /
                                                 duration_.count());
        value_ = from_ + (to_ - from_) * t;
        if (onFrame_) onFrame_();
        if (t >= 1.0) {
          ticker_.cancel();
          if (auto d = std::exchange(done_, nullptr)) d();
        }
      },
      true);
}

}  // namespace zorva
