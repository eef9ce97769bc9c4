#pragma once

#include <map>
#include <memory>

#include "platform/time/clock.h"

namespace zorva {

// A clock that only moves when told to. advance() fires due timers in time
// order and settles the microtasks after each one, so coroutines that sleep,
// time out or back off run to their next wait deterministically.
class FakeClock : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
  ~FakeClock() override;

  QDateTime now() const override;
  Milliseconds elapsed() const override { return elapsed_; }
  Timer startTimer(Milliseconds delay, std::function<void()> fire, bool repeating = false) override;

  void advance(Milliseconds by);
  void setNow(QDateTime now);
  int pendingTimers() const;

 private:
  struct Entry;
  class Impl;
  QDateTime start_;
  Milliseconds elapsed_{0};
  long long sequence_ = 0;
  std::shared_ptr<std::multimap<std::pair<Milliseconds, long long>, std::shared_ptr<Entry>>> timers_;
  friend class Impl;
};

}  // namespace zorva
