#pragma once

#include <memory>
#include <tuple>

#include "core/error/app_failures.h"

namespace zorva {

// Why no server location could be used.
class NodeNotAvailableFailure : public KeyedFailure<NodeNotAvailableFailure>, public ExpectedMeasuredFailure {
 public:
  static constexpr const char* kKey = "errors.connection.notAvailable";
  auto fields() const { return std::tuple<>(); }
  QString toString() const override { return QStringLiteral("NodeFailure.notAvailable()"); }
};

class NodeAllBusyFailure : public KeyedFailure<NodeAllBusyFailure>, public ExpectedMeasuredFailure {
 public:
  static constexpr const char* kKey = "errors.connection.allBusy";
  auto fields() const { return std::tuple<>(); }
  QString toString() const override { return QStringLiteral("NodeFailure.allBusy()"); }
};

class NodeRestrictedFailure : public KeyedFailure<NodeRestrictedFailure>, public ExpectedMeasuredFailure {
 public:
  static constexpr const char* kKey = "errors.connection.restricted";
  auto fields() const { return std::tuple<>(); }
  QString toString() const override { return QStringLiteral("NodeFailure.restricted()"); }
};

// Any other error while the active node's parameters were read. The error is
// as a rule a wrapped failure; the stack trace takes no part in equality.
class UnexpectedNodeFailure : public KeyedFailure<UnexpectedNodeFailure>, public UnexpectedFailure {
 public:
  static constexpr const char* kKey = "errors.connection.unexpected";
  UnexpectedNodeFailure(ErrorValue error = {}, StackTrace stackTrace = nullptr)
      : error(std::move(error)), stackTrace(std::move(stackTrace)) {}
  UnexpectedNodeFailure(std::shared_ptr<const Failure> wrapped, StackTrace stackTrace = nullptr)
      : wrapped(std::move(wrapped)), stackTrace(std::move(stackTrace)) {}

  ErrorValue error;
  std::shared_ptr<const Failure> wrapped;
  StackTrace stackTrace;

  QString errorText() const { return wrapped ? wrapped->toString() : error.text(); }
  // Only for the base's templates; equality and hash are overridden below.
  auto fields() const { return std::tie(error); }
  bool equals(const Failure& other) const override;
  std::size_t hash() const override;
  QString toString() const override;
};

struct NodeFailure {
  static NodeNotAvailableFailure notAvailable() { return {}; }
  static NodeAllBusyFailure allBusy() { return {}; }
  static NodeRestrictedFailure restricted() { return {}; }
  static UnexpectedNodeFailure unexpected(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
  static UnexpectedNodeFailure unexpected(std::shared_ptr<const Failure> f, StackTrace st = nullptr) {
    return {std::move(f), std::move(st)};
  }
  // Whether a failure is one of the four.
  static bool isNodeFailure(const Failure& f);
};

}  // namespace zorva
