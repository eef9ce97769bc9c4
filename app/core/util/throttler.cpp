#include "core/util/throttler.h"

#include "core/logger/logger.h"

namespace zorva {

void Throttler::call(const std::function<void()>& action) {
  if (lastRun_ && lastRun_->msecsTo(clock_->now()) <= interval_.count()) return;
  action();  // an error propagates and leaves the last run unchanged
  lastRun_ = clock_->now();
}

void Debouncer::call(std::function<void()> action) {
  timer_ = clock_->startTimer(delay_, [action] {
    try {
      action();
    } catch (...) {
      Logger::logPlatformDispatcherError(std::current_exception());
    }
  });
}

}  // namespace zorva
