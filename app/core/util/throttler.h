#pragma once

#include <functional>
#include <optional>

#include "platform/time/clock.h"

namespace zorva {

// Runs an action at most once per interval: leading edge, later calls inside
// the window are dropped. The window starts when the action returns.
class Throttler {
 public:
  explicit Throttler(Milliseconds interval, Clock& clock = Clock::system())
      : interval_(interval), clock_(&clock) {}
  void call(const std::function<void()>& action);

 private:
  Milliseconds interval_;
  Clock* clock_;
  std::optional<QDateTime> lastRun_;
};

// Runs only the last action of a burst, once `delay` passed without a new call.
class Debouncer {
 public:
  explicit Debouncer(Milliseconds delay, Clock& clock = Clock::system()) : delay_(delay), clock_(&clock) {}
  ~Debouncer() { dispose(); }
  void call(std::function<void()> action);
  void dispose() { timer_ = Timer(); }

 private:
  Milliseconds delay_;
  Clock* clock_;
  Timer timer_;
};

}  // namespace zorva
