/*
 * Simulates time with a map of timers ordered by due time, which advance() works through. A Timer
 * handle and the map share one Entry, so cancelling only marks it inactive and advance() drops it
 * later.
 */
#include "platform/time/fake_clock.h"

#include "platform/async/microtask.h"

namespace zorva {

struct FakeClock::Entry {
  std::function<void()> fire;
  Milliseconds period{0};
  bool repeating = false;
  bool active = true;
};

class FakeClock::Impl : public Timer::Impl {
 public:
  explicit Impl(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
  void cancel() override { entry_->active = false; }
  bool isActive() const override { return entry_->active; }

 private:
  std::shared_ptr<Entry> entry_;
};

FakeClock::FakeClock(QDateTime start)
    : start_(std::move(start)),
      timers_(std::make_shared<std::multimap<std::pair<Milliseconds, long long>, std::shared_ptr<Entry>>>()) {}

FakeClock::~FakeClock() = default;

QDateTime FakeClock::now() const { return start_.addMSecs(elapsed_.count()); }

Timer FakeClock::startTimer(Milliseconds delay, std::function<void()> fire, bool repeating) {
  auto entry = std::make_shared<Entry>();
  entry->fire = std::move(fire);
  // A repeating timer with period 0 would stay due at the same instant and advance() would never
  // finish, hence at least 1 ms.
  entry->period = std::max(delay, Milliseconds(repeating ? 1 : 0));
  entry->repeating = repeating;
  timers_->emplace(std::make_pair(elapsed_ + delay, sequence_++), entry);
  return Timer(std::make_unique<Impl>(entry));
}

// A timer repeating every 4 ms fires at 4 and 8 under advance(10); its entry for 12 stays queued
// and the clock ends at 10.
void FakeClock::advance(Milliseconds by) {
  const Milliseconds target = elapsed_ + by;
  drainMicrotasks();
  while (true) {
    auto it = timers_->begin();
    while (it != timers_->end() && !it->second->active) it = timers_->erase(it);
    if (it == timers_->end() || it->first.first > target) break;
    // Time moves before the callback, so a timer started in it counts from this due time, not from
    // the target.
    elapsed_ = it->first.first;
    auto entry = it->second;
    timers_->erase(it);
    // Queued again before firing, so a callback that cancels its own timer also stops the next
    // round.
    if (entry->repeating) {
      timers_->emplace(std::make_pair(elapsed_ + entry->period, sequence_++), entry);
    } else {
      entry->active = false;
    }
    auto fire = entry->fire;
    fire();
    drainMicrotasks();
  }
  elapsed_ = target;
}

// now() is start_ plus elapsed_, so after 5000 ms the start becomes the given time less 5000 ms.
// Durations and pending timers are not touched.
void FakeClock::setNow(QDateTime now) { start_ = now.addMSecs(-elapsed_.count()); }

int FakeClock::pendingTimers() const {
  int n = 0;
  for (const auto& [key, entry] : *timers_) n += entry->active ? 1 : 0;
  return n;
}

}  // namespace zorva
