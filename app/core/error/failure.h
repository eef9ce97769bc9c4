#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace zorva {

class Translations;

// A stack trace captured where an error was caught. Compared by identity.
using StackTrace = std::shared_ptr<const QString>;
StackTrace makeStackTrace(QString text);

// Whatever object was caught: a value (compared deeply) or a thrown exception
// (compared by identity).
class ErrorValue {
 public:
  ErrorValue() = default;
  ErrorValue(QVariant value) : value_(std::move(value)) {}           // NOLINT
  ErrorValue(const char* text) : value_(QString::fromUtf8(text)) {}  // NOLINT
  ErrorValue(std::exception_ptr e) : exception_(std::move(e)) {}     // NOLINT

  bool isNull() const { return !exception_ && !value_.isValid(); }
  // "null" when absent.
  QString text() const;
  const QVariant& value() const { return value_; }
  const std::exception_ptr& exception() const { return exception_; }
  bool operator==(const ErrorValue& o) const { return exception_ == o.exception_ && value_ == o.value_; }
  std::size_t hash() const { return qHash(text()); }

 private:
  QVariant value_;
  std::exception_ptr exception_;
};

// The text of a caught exception: what() for std exceptions, else a generic text.
QString exceptionText(const std::exception_ptr& e);

// The base of every failure: what the user sees and what the log shows.
class Failure {
 public:
  virtual ~Failure() = default;
  virtual QString present(const Translations& t) const = 0;
  virtual QString toString() const = 0;
  virtual bool equals(const Failure& other) const = 0;
  virtual std::size_t hash() const = 0;
  virtual std::shared_ptr<const Failure> clone() const = 0;

  bool operator==(const Failure& other) const { return equals(other); }
};

// Marker types; nothing depends on them.
struct ExpectedFailure {};
struct ExpectedMeasuredFailure {};
struct UnexpectedFailure {};

// Carries a failure across a throw.
class FailureException : public std::exception {
 public:
  explicit FailureException(std::shared_ptr<const Failure> failure)
      : failure_(std::move(failure)), text_(failure_->toString().toStdString()) {}
  template <typename F, typename = std::enable_if_t<std::is_base_of_v<Failure, F>>>
  explicit FailureException(const F& failure) : FailureException(failure.clone()) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::shared_ptr<const Failure>& failure() const { return failure_; }

 private:
  std::shared_ptr<const Failure> failure_;
  std::string text_;
};

template <typename F>
[[noreturn]] void throwFailure(const F& failure) {
  throw FailureException(failure);
}

// Value equality and cloning for a concrete failure whose fields() returns a tuple.
template <typename Derived, typename Base = Failure>
class FailureValue : public Base {
 public:
  bool equals(const Failure& other) const override {
    auto* o = dynamic_cast<const Derived*>(&other);
    return o && typeid(*o) == typeid(Derived) && self().fields() == o->fields();
  }
  std::size_t hash() const override {
    std::size_t h = std::hash<std::string>()(typeid(Derived).name());
    std::apply([&h](const auto&... f) { ((h = h * 31 + hashField(f)), ...); }, self().fields());
    return h;
  }
  std::shared_ptr<const Failure> clone() const override { return std::make_shared<Derived>(self()); }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
  template <typename T>
  static std::size_t hashField(const T& v) {
    if constexpr (std::is_same_v<T, ErrorValue>) {
      return v.hash();
    } else if constexpr (std::is_same_v<T, StackTrace>) {
      return std::hash<const void*>()(v.get());
    } else if constexpr (requires { qHash(v); }) {
      return qHash(v);
    } else if constexpr (requires { std::hash<T>()(v); }) {
      return std::hash<T>()(v);
    } else if constexpr (requires { v.has_value(); }) {
      return v ? hashField(*v) + 1 : 0;
    } else if constexpr (requires { v.get(); }) {
      return std::hash<const void*>()(v.get());
    } else {
      return 0;
    }
  }
};

}  // namespace zorva
