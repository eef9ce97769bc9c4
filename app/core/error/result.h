/*
 * Carries either a value or a shared failure out of a service call, so that callers can handle
 * errors without catching exceptions. The variant is the single state: isError() asks which
 * alternative it holds, and when(), the optional accessors and the resolve methods branch on that
 * answer. Success() and Error() are the short ways to build one.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "core/error/failure.h"

namespace zorva {

// Serves as T when there is nothing to return, since a variant cannot hold void; two Units are
// equal.
struct Unit {
  bool operator==(const Unit&) const = default;
};

// The value of a service call or its failure.
template <typename T>
class Result {
 public:
  static Result success(T value) { return Result(std::move(value)); }
  static Result error(std::shared_ptr<const Failure> failure) { return Result(std::move(failure)); }

  bool isError() const { return std::holds_alternative<std::shared_ptr<const Failure>>(v_); }
  bool isSuccess() const { return !isError(); }
  std::optional<T> valueOrNull() const {
    if (isError()) return std::nullopt;
    return std::get<T>(v_);
  }
  std::shared_ptr<const Failure> failureOrNull() const {
    if (!isError()) return nullptr;
    return std::get<std::shared_ptr<const Failure>>(v_);
  }
  // Check isError() before this or failure(): std::get throws std::bad_variant_access when the
  // other alternative is held.
  const T& value() const { return std::get<T>(v_); }
  const Failure& failure() const { return *std::get<std::shared_ptr<const Failure>>(v_); }

  // Both callbacks must return the same type, because auto deduces a single one.
  template <typename OnSuccess, typename OnError>
  auto when(OnSuccess onSuccess, OnError onError) const {
    if (isError()) return onError(*failureOrNull());
    return onSuccess(value());
  }

  // A Success gives its value; an Error calls onError (when given), then throws the failure itself.
  T resolveOrThrow(std::function<void(const Failure&)> onError = nullptr) const {
    if (!isError()) return value();
    if (onError) onError(failure());
    throw FailureException(failureOrNull());
  }
  // A Success gives its value; an Error calls the handler once and gives none.
  std::optional<T> resolveOrNull(const std::function<void(const Failure&)>& onError) const {
    if (!isError()) return value();
    onError(failure());
    return std::nullopt;
  }

  bool operator==(const Result& o) const {
    if (isError() != o.isError()) return false;
    if (isError()) return failure().equals(o.failure());
    return value() == o.value();
  }

 private:
  explicit Result(T value) : v_(std::move(value)) {}
  explicit Result(std::shared_ptr<const Failure> f) : v_(std::move(f)) {}
  std::variant<T, std::shared_ptr<const Failure>> v_;
};

template <typename T>
Result<T> Success(T value) {
  return Result<T>::success(std::move(value));
}
// T has to be written out, as in Error<int>(f), because the argument does not reveal it.
template <typename T>
Result<T> Error(std::shared_ptr<const Failure> failure) {
  return Result<T>::error(std::move(failure));
}

}  // namespace zorva
