#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace zorva {

using Milliseconds = std::chrono::milliseconds;

// Handle of a running timer; destroying or cancelling it stops the timer.
class Timer {
 public:
  struct Impl {
    virtual ~Impl() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
  };

  Timer() = default;
  explicit Timer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept {
    if (this != &other) {
      cancel();
      impl_ = std::move(other.impl_);
    }
    return *this;
  }
  ~Timer() { cancel(); }

  void cancel() {
    if (impl_) impl_->cancel();
    impl_.reset();
  }
  bool isActive() const { return impl_ && impl_->isActive(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Source of time and timers. Code that waits or measures takes a Clock so that
// tests of long caches, periodic jobs and back-offs run in fake time.
class Clock {
 public:
  virtual ~Clock() = default;

  // Wall-clock time.
  virtual QDateTime now() const = 0;
  // Monotonic time for measuring durations.
  virtual Milliseconds elapsed() const = 0;
  // Calls fire after delay (and every delay when repeating) on this thread.
  [[nodiscard]] virtual Timer startTimer(Milliseconds delay, std::function<void()> fire,
                                         bool repeating = false) = 0;

  // The real clock on the Qt event loop.
  static Clock& system();
};

// Completes after delay on the given clock.
QCoro::Task<> sleepFor(Clock& clock, Milliseconds delay);

// Measures elapsed time on a clock.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : clock_(&clock), start_(clock.elapsed()) {}
  Milliseconds elapsed() const { return clock_->elapsed() - start_; }
  long long elapsedMilliseconds() const { return elapsed().count(); }

 private:
  const Clock* clock_;
  Milliseconds start_;
};

}  // namespace zorva
