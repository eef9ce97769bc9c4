/*
 * Defines two alert failures of the tunnel service on one shared template base. The base holds the
 * optional message and builds the text form, while each derived type supplies its label and key as
 * static constants. The factory struct at the end makes them by value.
 */
#pragma once

#include <optional>
#include <tuple>

#include "core/error/app_failures.h"

namespace zorva {

// Alerts of the local tunnel service. The message serves the logs only; the
// user sees one fixed text per kind.
template <typename Derived>
class ServiceAlertFailureBase : public KeyedFailure<Derived>, public ExpectedMeasuredFailure {
 public:
  explicit ServiceAlertFailureBase(std::optional<QString> message = std::nullopt)
      : message(std::move(message)) {}
  std::optional<QString> message;
  // The tuple refers to the member itself, so it must not outlive this object.
  auto fields() const { return std::tie(message); }
  QString toString() const override {
    // The label is looked up in the derived class, so a new subclass must declare kLabel. Without
    // a message the text ends in "(message: null)".
    return QString(Derived::kLabel) + "(message: " + message.value_or(QStringLiteral("null")) + ")";
  }
};

class StartServiceAlertFailure : public ServiceAlertFailureBase<StartServiceAlertFailure> {
 public:
  using ServiceAlertFailureBase::ServiceAlertFailureBase;
  static constexpr const char* kLabel = "ServiceAlertFailure.startServiceFailed";
  static constexpr const char* kKey = "errors.connection.serviceAlertStartFailed";
};

class StartCommandServerAlertFailure : public ServiceAlertFailureBase<StartCommandServerAlertFailure> {
 public:
  using ServiceAlertFailureBase::ServiceAlertFailureBase;
  static constexpr const char* kLabel = "ServiceAlertFailure.startCommandServerFailed";
  static constexpr const char* kKey = "errors.connection.serviceAlertCommandServerFailed";
};

using ServiceAlert = std::shared_ptr<const Failure>;

struct ServiceAlertFailure {
  static StartServiceAlertFailure startServiceFailed(std::optional<QString> message = std::nullopt) {
    return StartServiceAlertFailure(std::move(message));
  }
  static StartCommandServerAlertFailure startCommandServerFailed(
      std::optional<QString> message = std::nullopt) {
    return StartCommandServerAlertFailure(std::move(message));
  }
};

}  // namespace zorva
