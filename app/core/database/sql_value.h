#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace zorva::db {

// What a column holds in SQLite: NULL, an INTEGER or a TEXT. The schema has
// no real, blob or big-integer columns.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

// A change-set entry: absent (the column is not written) or present with a
// value. For a nullable column T is std::optional, so a present value may be
// empty and then writes NULL.
template <typename T>
class Value {
 public:
  Value() = default;
  template <typename U>
  requires std::constructible_from<T, U&&> &&(!std::same_as<std::remove_cvref_t<U>, Value>)Value(U&& v)
      : value_(T(std::forward<U>(v))) {}  // NOLINT: implicit on purpose

  static Value absent() { return {}; }

  bool present() const { return value_.has_value(); }
  const T& value() const { return *value_; }

  bool operator==(const Value&) const = default;

 private:
  std::optional<T> value_;
};

// A change set or record was refused before any SQL ran.
class InvalidDataException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A NOT NULL column read back as NULL.
class NullValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored enumeration index outside the enumeration's value list.
class RangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A query expected one row (or at most one) and found another number.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zorva::db
