#pragma once

#include "platform/async/callback_registration.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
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
  std::map<int, std::function<void()>> callbacks;
  int nextCallbackId = 0;

  bool completed() const { return value.has_value() || error != nullptr; }

  void resumeWaiters() {
    auto handles = std::move(waiters);
    waiters.clear();
    for (auto h : handles) scheduleMicrotask([h] { h.resume(); });
  }

  // A callback dropped before its turn does not run.
  static void runCallback(const std::shared_ptr<CompleterState>& state, int id) {
    scheduleMicrotask([state, id] {
      auto it = state->callbacks.find(id);
      if (it == state->callbacks.end()) return;
      auto callback = std::move(it->second);
      state->callbacks.erase(it);
      callback();
    });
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

  // Removes its callback when destroyed.
  using Registration = CallbackRegistration<State>;

  // Runs callback (as a microtask) once this completes, with a value or an
  // error, unless the registration was dropped first. Unlike a coroutine
  // waiting on wait(), a callback can be withdrawn, so a race between several
  // completers leaves nothing waiting on the losers.
  [[nodiscard]] Registration onComplete(std::function<void()> callback) const {
    const int id = state_->nextCallbackId++;
    state_->callbacks.emplace(id, std::move(callback));
    if (state_->completed()) State::runCallback(state_, id);
    return Registration(state_, id);
  }

  template <typename U = T>
  requires(!std::is_void_v<U>) bool complete(U value) {
    if (state_->completed()) return false;
    state_->value.emplace(std::move(value));
    settle();
    return true;
  }

  template <typename U = T>
  requires std::is_void_v<U>
  bool complete() {
    if (state_->completed()) return false;
    state_->value.emplace(true);
    settle();
    return true;
  }

  bool completeError(std::exception_ptr error) {
    if (state_->completed()) return false;
    state_->error = std::move(error);
    settle();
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
  void settle() {
    state_->resumeWaiters();
    std::vector<int> ids;
    for (const auto& entry : state_->callbacks) ids.push_back(entry.first);
    for (int id : ids) State::runCallback(state_, id);
  }

  std::shared_ptr<State> state_;
};

}  // namespace zorva
