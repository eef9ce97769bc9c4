/*
 * Computes where a released scroll is, how fast it moves and when it has stopped, as closed
 * formulas of the seconds since release, so times may be asked in whatever order. The constructors
 * solve for the constants; x, dx and isDone just evaluate them. BouncingScrollSimulation joins the
 * other two motions: released outside the extents it is one spring, inside them a friction glide.
 * If the glide would end past an extent, the crossing time and the velocity there seed a second
 * spring, which runs on its own time from zero.
 */
#include "platform/ui/scroll_simulation.h"

#include <cmath>
#include <limits>

namespace zorva {

namespace {
// The share of the velocity left after one second of gliding: 1000 px/s falls to 135.
constexpr double kBouncingDrag = 0.135;
constexpr double kMaxSpringTransferVelocity = 5000.0;
}  // namespace

// A ratio of 1 makes damping² equal 4 · mass · stiffness, the critical case of SpringSimulation; a
// larger ratio is overdamped, a smaller one swings past the end.
SpringDescription SpringDescription::withDampingRatio(double mass, double stiffness, double ratio) {
  return {mass, stiffness, ratio * 2.0 * std::sqrt(mass * stiffness)};
}

FrictionSimulation::FrictionSimulation(double drag, double position, double velocity,
                                       double constantDeceleration, ScrollTolerance tolerance)
    : drag_(drag),
      dragLog_(std::log(drag)),
      x0_(position),
      v0_(velocity),
      decel_(constantDeceleration * (velocity > 0   ? 1
                                     : velocity < 0 ? -1
                                                    : 0)),
      tolerance_(tolerance) {
  // With a constant deceleration the glide stops where v·drag^t equals it.
  stopTime_ = std::numeric_limits<double>::infinity();
  // Zero velocity leaves decel_ at 0, so the division below has a nonzero divisor. With velocity
  // 1000, deceleration 135 and drag 0.135 the ratio is 0.135 and the glide stops after 1 s; a
  // ratio of 1 or more means it stops at once.
  if (decel_ != 0) {
    const double ratio = decel_ / v0_;
    stopTime_ = ratio > 0 && ratio < 1 ? std::log(ratio) / dragLog_ : 0;
  }
}

// The integral of dx, shifted so that x(0) is the start. Time is held at stopTime_ because beyond
// it the deceleration term would carry the content backwards.
double FrictionSimulation::x(double t) const {
  if (t > stopTime_) t = stopTime_;
  return x0_ + v0_ * std::pow(drag_, t) / dragLog_ - v0_ / dragLog_ - decel_ * t;
}

double FrictionSimulation::dx(double t) const {
  if (t > stopTime_) return 0;
  return v0_ * std::pow(drag_, t) - decel_;
}

bool FrictionSimulation::isDone(double t) const {
  return t >= stopTime_ || std::abs(dx(t)) < tolerance_.velocity;
}

double FrictionSimulation::finalX() const {
  if (std::isinf(stopTime_)) return x0_ - v0_ / dragLog_;
  return x(stopTime_);
}

double FrictionSimulation::timeAtX(double target) const {
  if (target == x0_) return 0;
  // Rejects targets behind the start or beyond the resting point, which keeps the logarithm's
  // argument from going negative and the bisection's target inside its interval.
  if (v0_ == 0 || (v0_ > 0 ? (target < x0_ || target > finalX()) : (target > x0_ || target < finalX())))
    return std::numeric_limits<double>::infinity();
  // Without deceleration x(t) inverts exactly; with it, bisect.
  if (decel_ == 0) return std::log(dragLog_ * (target - x0_) / v0_ + 1.0) / dragLog_;
  double lo = 0, hi = std::isinf(stopTime_) ? 60.0 : stopTime_;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    // The sign factor lets one comparison serve both directions; position moves one way until
    // stopTime_, so halving closes in on the single crossing.
    if ((x(mid) - target) * (v0_ > 0 ? 1 : -1) < 0)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

SpringSimulation::SpringSimulation(SpringDescription s, double start, double end, double velocity,
                                   ScrollTolerance tolerance)
    : end_(end), x0_(start - end), v0_(velocity), tolerance_(tolerance) {
  // The sign of this discriminant picks the form of the solution. In the three forms the constants
  // are set so that x(0) is the start and dx(0) the given velocity.
  const double cmk = s.damping * s.damping - 4 * s.mass * s.stiffness;
  // Nearly zero counts as critical, since the other two forms divide by a root difference or
  // frequency that vanishes here.
  if (std::abs(cmk) < 1e-9) {
    kind_ = Kind::critical;
    r1_ = -s.damping / (2 * s.mass);
    c1_ = x0_;
    c2_ = v0_ - r1_ * x0_;
  } else if (cmk > 0) {
    kind_ = Kind::over;
    r1_ = (-s.damping - std::sqrt(cmk)) / (2 * s.mass);
    r2_ = (-s.damping + std::sqrt(cmk)) / (2 * s.mass);
    // Solves c1 + c2 = x0 and r1·c1 + r2·c2 = v0. Roots −3 and −1 with x0 = 10, v0 = 0 give c2 =
    // 15, c1 = −5.
    c2_ = (v0_ - r1_ * x0_) / (r2_ - r1_);
    c1_ = x0_ - c2_;
  } else {
    kind_ = Kind::under;
    w_ = std::sqrt(4 * s.mass * s.stiffness - s.damping * s.damping) / (2 * s.mass);
    decay_ = -s.damping / (2 * s.mass);
    c1_ = x0_;
    c2_ = (v0_ - decay_ * x0_) / w_;
  }
}

double SpringSimulation::x(double t) const {
  switch (kind_) {
    case Kind::critical:
      return end_ + (c1_ + c2_ * t) * std::exp(r1_ * t);
    case Kind::over:
      return end_ + c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
    case Kind::under:
      return end_ + std::exp(decay_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
  }
  return end_;
}

double SpringSimulation::dx(double t) const {
  switch (kind_) {
    case Kind::critical: {
      const double e = std::exp(r1_ * t);
      return r1_ * (c1_ + c2_ * t) * e + c2_ * e;
    }
    case Kind::over:
      return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
    case Kind::under: {
      const double e = std::exp(decay_ * t);
      return e * (c1_ * (decay_ * std::cos(w_ * t) - w_ * std::sin(w_ * t)) +
                  c2_ * (decay_ * std::sin(w_ * t) + w_ * std::cos(w_ * t)));
    }
  }
  return 0;
}

// Both tests are needed: a spring taking over from a glide starts exactly at its end position but
// at speed, and distance alone would finish it at once.
bool SpringSimulation::isDone(double t) const {
  return std::abs(x(t) - end_) < tolerance_.distance && std::abs(dx(t)) < tolerance_.velocity;
}

BouncingScrollSimulation::BouncingScrollSimulation(SpringDescription spring, double position, double velocity,
                                                   double leading, double trailing, ScrollTolerance tolerance,
                                                   double constantDeceleration)
    : velocity_(velocity) {
  if (position < leading) {
    first_ = std::make_unique<SpringSimulation>(spring, position, leading, velocity, tolerance);
  } else if (position > trailing) {
    first_ = std::make_unique<SpringSimulation>(spring, position, trailing, velocity, tolerance);
  } else {
    auto glide = std::make_unique<FrictionSimulation>(kBouncingDrag, position, velocity, constantDeceleration,
                                                      tolerance);
    const double end = glide->finalX();
    if (velocity > 0 && end > trailing) {
      // From 0 at 2000 px/s with the trailing extent at 500 and no constant deceleration, the
      // glide crosses after about 0.35 s, still at about 999 px/s. The spring starts and ends on
      // the extent, so that velocity alone drives the overshoot.
      switchTime_ = glide->timeAtX(trailing);
      const double v = std::min(glide->dx(switchTime_), kMaxSpringTransferVelocity);
      second_ = std::make_unique<SpringSimulation>(spring, trailing, trailing, v, tolerance);
    } else if (velocity < 0 && end < leading) {
      switchTime_ = glide->timeAtX(leading);
      const double v = std::max(glide->dx(switchTime_), -kMaxSpringTransferVelocity);
      second_ = std::make_unique<SpringSimulation>(spring, leading, leading, v, tolerance);
    }
    first_ = std::move(glide);
  }
}

double BouncingScrollSimulation::x(double t) const {
  return second_ && t >= switchTime_ ? second_->x(t - switchTime_) : first_->x(t);
}

double BouncingScrollSimulation::dx(double t) const {
  return second_ && t >= switchTime_ ? second_->dx(t - switchTime_) : first_->dx(t);
}

bool BouncingScrollSimulation::isDone(double t) const {
  // Before the switch the motion is not done, even if the glide has slowed below the velocity
  // tolerance; otherwise it could end short of the edge.
  if (second_) return t >= switchTime_ && second_->isDone(t - switchTime_);
  return first_->isDone(t);
}

}  // namespace zorva
