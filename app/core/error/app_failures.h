/*
 * Defines the concrete failures and the two base templates that do their common work. A failure
 * passes itself as Derived, so the bases can read its static kKey and kLabel, and FailureValue
 * compares, hashes and clones it through fields(). Small structs with static functions build the
 * failures by value, which keeps the concrete type for throwFailure to clone. The key leads to the
 * user's text through present, while toString gives the fixed English label for logs.
 */
#pragma once

#include <tuple>

#include "core/error/failure.h"

namespace zorva {

// Failures whose message is one translation key chosen by the variant.
template <typename Derived>
class KeyedFailure : public FailureValue<Derived> {
 public:
  // A derived class must have a static kKey, or instantiating this function does not compile.
  QString present(const Translations& t) const override;
};

// Variants of the shape "Union.variant(error: ...)".
template <typename Derived>
class ErrorCarryingFailure : public KeyedFailure<Derived> {
 public:
  // The failures below inherit this constructor through their using declarations. It must stay
  // non-explicit, because the factories return braced lists that convert through it.
  ErrorCarryingFailure(ErrorValue error = {}, StackTrace stackTrace = nullptr)
      : error(std::move(error)), stackTrace(std::move(stackTrace)) {}
  ErrorValue error;
  StackTrace stackTrace;
  // The tuple holds references, so it must not outlive the failure. Traces compare by pointer: two
  // failures with the same error but separately made traces are not equal.
  auto fields() const { return std::tie(error, stackTrace); }
  // With no error given, startCoreTimeout prints as
  // "GlobalModeSwitchFailure.startCoreTimeout(error: null)".
  QString toString() const override { return QString(Derived::kLabel) + "(error: " + error.text() + ")"; }
};

class UnexpectedInfraFailure : public ErrorCarryingFailure<UnexpectedInfraFailure>, public UnexpectedFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  // The label follows the factory's name, not the C++ class name.
  static constexpr const char* kLabel = "InfraFailure.unexpected";
  static constexpr const char* kKey = "errors.infra.unexpected";
};
struct InfraFailure {
  static UnexpectedInfraFailure unexpected(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
};

class UnexpectedNodeSwitchFailure : public ErrorCarryingFailure<UnexpectedNodeSwitchFailure>,
                                    public UnexpectedFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  // Label and key are independent: changing the key alters what present shows but leaves toString
  // as it was.
  static constexpr const char* kLabel = "NodeSwitchFailure.unexpected";
  static constexpr const char* kKey = "errors.connection.nodeSwitchFailed";
};
struct NodeSwitchFailure {
  static UnexpectedNodeSwitchFailure unexpected(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
};

// A type of its own beside the unexpected variant, so the two never compare equal, even with the
// same error.
class GlobalModeSwitchStartCoreTimeoutFailure
    : public ErrorCarryingFailure<GlobalModeSwitchStartCoreTimeoutFailure>,
      public ExpectedMeasuredFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  static constexpr const char* kLabel = "GlobalModeSwitchFailure.startCoreTimeout";
  static constexpr const char* kKey = "errors.connection.globalModeSwitchStartTimeout";
};
class UnexpectedGlobalModeSwitchFailure : public ErrorCarryingFailure<UnexpectedGlobalModeSwitchFailure>,
                                          public UnexpectedFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  static constexpr const char* kLabel = "GlobalModeSwitchFailure.unexpected";
  static constexpr const char* kKey = "errors.connection.globalModeSwitchFailed";
};
struct GlobalModeSwitchFailure {
  // The error may be left out here, unlike in unexpected; it is then the null ErrorValue.
  static GlobalModeSwitchStartCoreTimeoutFailure startCoreTimeout(ErrorValue e = {},
                                                                  StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
  static UnexpectedGlobalModeSwitchFailure unexpected(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
};

class NoConnectionFailure : public KeyedFailure<NoConnectionFailure>, public ExpectedFailure {
 public:
  static constexpr const char* kKey = "errors.connection.noNetwork";
  // With no fields, any two instances are equal and the hash rests on the type name alone.
  auto fields() const { return std::tuple<>(); }
  QString toString() const override { return QStringLiteral("ConnectivityFailure.noConnection"); }
};
struct ConnectivityFailure {
  static NoConnectionFailure noConnection() { return {}; }
};

class LocaleChangeSaveFailure : public ErrorCarryingFailure<LocaleChangeSaveFailure>,
                                public UnexpectedFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  // ErrorCarryingFailure prints this label, so a failure derived from it has to define one.
  static constexpr const char* kLabel = "LocaleChangeFailure.saveFailed";
  static constexpr const char* kKey = "errors.infra.localeChangeFailed";
};
struct LocaleChangeFailure {
  static LocaleChangeSaveFailure saveFailed(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
};

class ApkInstallFailedFailure : public ErrorCarryingFailure<ApkInstallFailedFailure>,
                                public UnexpectedFailure {
 public:
  using ErrorCarryingFailure::ErrorCarryingFailure;
  static constexpr const char* kLabel = "ApkDownloadFailure.installFailed";
  static constexpr const char* kKey = "errors.apkDownload.installFailed";
};
struct ApkDownloadFailure {
  // Both arguments are taken by value and moved on, so the caller's exception pointer and trace
  // are shared, not duplicated.
  static ApkInstallFailedFailure installFailed(ErrorValue e, StackTrace st = nullptr) {
    return {std::move(e), std::move(st)};
  }
};

// Derives from KeyedFailure directly, since it carries a protocol name in place of an error. The
// name appears in toString only; present passes just the key.
class UnsupportedNodeProtocolFailure : public KeyedFailure<UnsupportedNodeProtocolFailure> {
 public:
  explicit UnsupportedNodeProtocolFailure(QString protocol) : protocol(std::move(protocol)) {}
  static constexpr const char* kKey = "errors.connection.unsupportedNodeProtocol";
  QString protocol;
  // Equality is case-sensitive: "tcp" and "TCP" give different failures.
  auto fields() const { return std::tie(protocol); }
  QString toString() const override { return "UnsupportedNodeProtocolFailure(" + protocol + ")"; }
};

// The text of a failure's key in the given locale; out of line, so that the
// generated tables stay out of every file that names a failure.
QString presentFailureKey(const Translations& t, const char* key);

// Derived is complete by the time this body is instantiated, so its kKey can be read although the
// base was defined first.
template <typename Derived>
QString KeyedFailure<Derived>::present(const Translations& t) const {
  return presentFailureKey(t, Derived::kKey);
}

}  // namespace zorva
