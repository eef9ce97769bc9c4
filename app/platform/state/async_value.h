#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zorva {

// The error of an AsyncValue: the exception and its text for display and logs.
struct AsyncError {
  std::exception_ptr exception;
  std::string message;

  static AsyncError from(std::exception_ptr e) {
    std::string text = "unknown error";
    try {
      if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      text = ex.what();
    } catch (...) {
    }
    return {std::move(e), std::move(text)};
  }
  bool operator==(const AsyncError& o) const { return exception == o.exception; }
};

// The state of asynchronous work: loading, data or error. While reloading it
// stays loading but keeps the previous value (and error) so views can show the
// old data under a progress indicator.
template <typename T>
class AsyncValue {
 public:
  static AsyncValue loading() {
    AsyncValue v;
    v.loading_ = true;
    return v;
  }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.value_.emplace(std::move(value));
    return v;
  }
  static AsyncValue error(AsyncError error) {
    AsyncValue v;
    v.error_.emplace(std::move(error));
    return v;
  }
  static AsyncValue error(std::exception_ptr e) { return error(AsyncError::from(std::move(e))); }

  // This value with what `previous` knew: a loading state keeps the previous
  // value and error, an error keeps the previous value.
  AsyncValue copyWithPrevious(const AsyncValue& previous) const {
    AsyncValue v = *this;
    if (loading_) {
      if (!v.value_) v.value_ = previous.value_;
      if (!v.error_) v.error_ = previous.error_;
    } else if (error_ && !value_) {
      v.value_ = previous.value_;
    }
    return v;
  }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return error_.has_value(); }
  // Loading with an earlier value or error to show meanwhile.
  bool isReloading() const { return loading_ && (value_ || error_); }

  const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
  const AsyncError* errorOrNull() const { return error_ ? &*error_ : nullptr; }

  // The value; rethrows the error, or throws when there is neither.
  const T& requireValue() const {
    if (error_ && !loading_) std::rethrow_exception(error_->exception);
    if (!value_) throw std::logic_error("AsyncValue has no value yet");
    return *value_;
  }

  // Picks the branch of the current state: loading wins while loading,
  // then error, then data.
  template <typename D, typename E, typename L>
  auto when(D&& onData, E&& onError, L&& onLoading) const {
    if (loading_) return onLoading();
    if (error_) return onError(*error_);
    return onData(*value_);
  }

  bool operator==(const AsyncValue& o) const
    requires std::equality_comparable<T>
  {
    return loading_ == o.loading_ && value_ == o.value_ && error_ == o.error_;
  }

 private:
  AsyncValue() = default;
  bool loading_ = false;
  std::optional<T> value_;
  std::optional<AsyncError> error_;
};

}  // namespace zorva
