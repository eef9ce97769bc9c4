#pragma once

#include "platform/async/callback_registration.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/async/platform_error.h"

namespace zorva {

class CancelledError : public std::runtime_error {
 public:
  CancelledError() : std::runtime_error("cancelled") {}
};

// Cooperative cancellation: the owner keeps a CancellationSource and hands out
// tokens; work checks the token or registers a callback that undoes its wait.
class CancellationToken {
  struct State {
    bool cancelled = false;
    // Why the owner cancelled; empty when no reason was given.
    std::string reason;
    int nextId = 0;
    std::map<int, std::function<void()>> callbacks;
  };

 public:
  // A token that is never cancelled.
  CancellationToken() : state_(std::make_shared<State>()) {}

  bool isCancelled() const { return state_->cancelled; }
  // Both tokens come from the same source.
  bool sameAs(const CancellationToken& other) const { return state_ == other.state_; }
  const std::string& reason() const { return state_->reason; }
  void throwIfCancelled() const {
    if (state_->cancelled) throw CancelledError();
  }

  // Registration that removes its callback when destroyed. A callback added to
  // an already cancelled token runs at once.
  using Registration = CallbackRegistration<State>;

  [[nodiscard]] Registration onCancel(std::function<void()> callback) const {
    if (state_->cancelled) {
      callback();
      return {};
    }
    int id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(callback));
    return Registration(state_, id);
  }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class CancellationSource {
 public:
  CancellationSource() : token_(std::make_shared<CancellationToken::State>()) {}
  CancellationToken token() const { return token_; }
  bool isCancelled() const { return token_.isCancelled(); }
  // The first cancellation's reason stays; later calls change nothing.
  void cancel(std::string reason = {}) {
    auto& s = *token_.state_;
    if (s.cancelled) return;
    s.cancelled = true;
    s.reason = std::move(reason);
    auto callbacks = std::move(s.callbacks);
    s.callbacks.clear();
    // Every callback runs, even when an earlier one throws.
    for (auto& [id, cb] : callbacks) {
      try {
        cb();
      } catch (...) {
        reportPlatformError(std::current_exception());
      }
    }
  }

 private:
  CancellationToken token_;
};

}  // namespace zorva
