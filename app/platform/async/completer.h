#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/async/microtask.h"

namespace zorva {

namespace detail {

template <typename T>
struct CompleterState {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Stored> value;
  std::exception_ptr error;
  std::vector<std::coroutine_handle<>> waiters;

  bool completed() const { return value.has_value() || error != nullptr; }

  void resumeWaiters() {
    auto handles = std::move(waiters);
    waiters.clear();
    for (auto h : handles) scheduleMicrotask([h] { h.resume(); });
  }
};

}  // namespace detail

// A value that is set once and can be awaited by any number of coroutines.
// Awaiters are resumed as microtasks, never inside complete().
template <typename T = void>
class Completer {
  using State = detail::CompleterState<T>;

 public:
  Completer() : state_(std::make_shared<State>()) {}

  bool isCompleted() const { return state_->completed(); }

  template <typename U = T>
    requires(!std::is_void_v<U>)
  bool complete(U value) {
    if (state_->completed()) return false;
    state_->value.emplace(std::move(value));
    state_->resumeWaiters();
    return true;
  }

  template <typename U = T>
    requires std::is_void_v<U>
  bool complete() {
    if (state_->completed()) return false;
    state_->value.emplace(true);
    state_->resumeWaiters();
    return true;
  }

  bool completeError(std::exception_ptr error) {
    if (state_->completed()) return false;
    state_->error = std::move(error);
    state_->resumeWaiters();
    return true;
  }

  template <typename E>
  bool completeError(E error) {
    return completeError(std::make_exception_ptr(std::move(error)));
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool await_ready() const noexcept { return state_->completed(); }
    void await_suspend(std::coroutine_handle<> h) { state_->waiters.push_back(h); }
    T await_resume() const {
      if (state_->error) std::rethrow_exception(state_->error);
      if constexpr (!std::is_void_v<T>) return *state_->value;
    }

   private:
    std::shared_ptr<State> state_;
  };

  // co_await completer.wait() yields the value or rethrows the error.
  Awaiter wait() const { return Awaiter(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zorva
