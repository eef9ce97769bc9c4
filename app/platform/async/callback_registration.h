#pragma once

#include <memory>
#include <utility>

namespace zorva {

// Removes its callback from a state's `callbacks` map when destroyed or
// reset; the state may already be gone.
template <typename State>
class CallbackRegistration {
 public:
  CallbackRegistration() = default;
  CallbackRegistration(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
  CallbackRegistration(CallbackRegistration&& other) noexcept { *this = std::move(other); }
  CallbackRegistration& operator=(CallbackRegistration&& other) noexcept {
    if (this != &other) {
      reset();
      state_ = std::move(other.state_);
      id_ = other.id_;
      other.state_.reset();
    }
    return *this;
  }
  CallbackRegistration(const CallbackRegistration&) = delete;
  CallbackRegistration& operator=(const CallbackRegistration&) = delete;
  ~CallbackRegistration() { reset(); }
  void reset() {
    if (auto s = state_.lock()) s->callbacks.erase(id_);
    state_.reset();
  }

 private:
  std::weak_ptr<State> state_;
  int id_ = 0;
};

}  // namespace zorva
