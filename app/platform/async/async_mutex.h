#pragma once

#include <deque>
#include <memory>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"

namespace zorva {

// A first-in, first-out lock for coroutines on one thread. It is not
// re-entrant: a holder that locks again waits for itself. Every caller runs its
// own job and gets that job's outcome; waiting jobs are never merged.
class AsyncMutex {
  struct State {
    bool locked = false;
    std::deque<Completer<>> waiters;
  };

 public:
  AsyncMutex() : state_(std::make_shared<State>()) {}

  // Releases the lock when destroyed, handing it straight to the next waiter.
  class Lock {
   public:
    Lock() = default;
    explicit Lock(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Lock(Lock&& other) noexcept : state_(std::move(other.state_)) {}
    Lock& operator=(Lock&& other) noexcept {
      if (this != &other) {
        unlock();
        state_ = std::move(other.state_);
      }
      return *this;
    }
    ~Lock() { unlock(); }
    void unlock() {
      if (!state_) return;
      auto state = std::move(state_);
      state_.reset();
      if (state->waiters.empty()) {
        state->locked = false;
      } else {
        auto next = std::move(state->waiters.front());
        state->waiters.pop_front();
        next.complete();
      }
    }

   private:
    std::shared_ptr<State> state_;
  };

  bool isLocked() const { return state_->locked; }
  std::size_t waiting() const { return state_->waiters.size(); }

  QCoro::Task<Lock> lock() {
    auto state = state_;
    if (!state->locked) {
      state->locked = true;
      co_return Lock(state);
    }
    Completer<> turn;
    state->waiters.push_back(turn);
    co_await turn.wait();
    co_return Lock(state);
  }

  // Runs job() under the lock and yields its result.
  template <typename Job>
  auto run(Job job) -> decltype(job()) {
    auto guard = co_await lock();
    if constexpr (std::is_void_v<typename decltype(job())::value_type>) {
      co_await job();
    } else {
      co_return co_await job();
    }
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zorva
