#pragma once
// One-dimensional motions that a released scroll view follows: a friction
// glide, a spring back to an edge, and the glide that turns into a spring
// when it crosses an edge. Positions in logical pixels, time in seconds.
#include <memory>

namespace zorva {

// How close counts as arrived, and how slow counts as stopped.
struct ScrollTolerance {
  double distance = 1.0;   // logical pixels
  double velocity = 20.0;  // logical pixels per second
  static ScrollTolerance forDevicePixelRatio(double dpr) { return {1.0 / dpr, 1.0 / (0.05 * dpr)}; }
};

struct SpringDescription {
  double mass = 0;
  double stiffness = 0;
  double damping = 0;
  // damping = ratio × 2 √(mass × stiffness)
  static SpringDescription withDampingRatio(double mass, double stiffness, double ratio);
};

class Simulation {
 public:
  virtual ~Simulation() = default;
  virtual double x(double t) const = 0;
  virtual double dx(double t) const = 0;
  virtual bool isDone(double t) const = 0;
};

// Velocity decays by `drag` per second, minus a constant deceleration.
class FrictionSimulation : public Simulation {
 public:
  FrictionSimulation(double drag, double position, double velocity, double constantDeceleration = 0,
                     ScrollTolerance tolerance = {});
  double x(double t) const override;
  double dx(double t) const override;
  bool isDone(double t) const override;
  double finalX() const;
  // Time at which the glide reaches x; infinity when it never does.
  double timeAtX(double x) const;

 private:
  double drag_, dragLog_, x0_, v0_, decel_, stopTime_;
  ScrollTolerance tolerance_;
};

// A spring pulling from `start` towards `end`.
class SpringSimulation : public Simulation {
 public:
  SpringSimulation(SpringDescription spring, double start, double end, double velocity,
                   ScrollTolerance tolerance = {});
  double x(double t) const override;
  double dx(double t) const override;
  bool isDone(double t) const override;

 private:
  double end_;
  double x0_;  // start relative to end
  double v0_;
  double r1_ = 0, r2_ = 0, c1_ = 0, c2_ = 0;  // overdamped and critical
  double w_ = 0, decay_ = 0;                  // underdamped
  enum class Kind { critical, over, under } kind_;
  ScrollTolerance tolerance_;
};

// Glides with friction inside [leading, trailing]; springs back outside.
class BouncingScrollSimulation : public Simulation {
 public:
  BouncingScrollSimulation(SpringDescription spring, double position, double velocity, double leadingExtent,
                           double trailingExtent, ScrollTolerance tolerance, double constantDeceleration = 0);
  double x(double t) const override;
  double dx(double t) const override;
  bool isDone(double t) const override;
  double initialVelocity() const { return velocity_; }

 private:
  double velocity_;
  std::unique_ptr<Simulation> first_, second_;
  double switchTime_ = 0;  // seconds into the glide where the spring takes over
};

}  // namespace zorva
