#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace zorva::channel {

// One call on a channel: the method's name and its arguments (a QVariantMap,
// a list, a scalar or nothing).
struct MethodCall {
  QString method;
  QVariant arguments;
};

// The answer to a call: a value, an error with the channel's code, message
// and optional details, or "not implemented" when nobody serves the method.
struct MethodResponse {
  enum class Kind { Success, Error, NotImplemented };
  Kind kind = Kind::NotImplemented;
  QVariant value;
  QString errorCode;
  QString errorMessage;
  QVariant errorDetails;

  static MethodResponse success(QVariant value) { return {Kind::Success, std::move(value), {}, {}, {}}; }
  static MethodResponse error(QString code, QString message, QVariant details = {}) {
    return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
  }
  static MethodResponse notImplemented() { return {}; }

  bool isSuccess() const { return kind == Kind::Success; }
  bool operator==(const MethodResponse&) const = default;
};

// The reply object a handler gets with each call. Only the first answer
// counts; a reply dropped unanswered answers "not implemented", so a caller
// never waits forever.
class MethodReply {
 public:
  explicit MethodReply(std::function<void(MethodResponse)> deliver);
  ~MethodReply();
  MethodReply(const MethodReply&) = delete;
  MethodReply& operator=(const MethodReply&) = delete;

  void success(QVariant value = {});
  void error(QString code, QString message, QVariant details = {});
  void notImplemented();
  bool isAnswered() const { return !deliver_; }

 private:
  void answer(MethodResponse response);
  std::function<void(MethodResponse)> deliver_;
};

using MethodCallHandler = std::function<void(const MethodCall&, std::shared_ptr<MethodReply>)>;

// The in-process messenger between the runner and the application: channels
// by name, each with at most one handler.
class MethodChannelRegistry {
 public:
  // Installs (or, with an empty handler, removes) the handler of a channel.
  void setHandler(const QString& channel, MethodCallHandler handler);
  bool hasHandler(const QString& channel) const { return handlers_.contains(channel); }

  // Calls a method; `onResponse` runs exactly once, possibly before this
  // returns. A channel without a handler answers "not implemented".
  void invoke(const QString& channel, const MethodCall& call,
              std::function<void(MethodResponse)> onResponse) const;

  QCoro::Task<MethodResponse> invokeMethod(QString channel, QString method, QVariant arguments = {}) const;

 private:
  QHash<QString, MethodCallHandler> handlers_;
};

// A named channel on a registry, as both sides use it.
class MethodChannel {
 public:
  MethodChannel(MethodChannelRegistry& registry, QString name)
      : registry_(registry), name_(std::move(name)) {}

  const QString& name() const { return name_; }
  void setMethodCallHandler(MethodCallHandler handler) { registry_.setHandler(name_, std::move(handler)); }
  QCoro::Task<MethodResponse> invokeMethod(QString method, QVariant arguments = {}) const {
    return registry_.invokeMethod(name_, std::move(method), std::move(arguments));
  }

 private:
  MethodChannelRegistry& registry_;
  QString name_;
};

}  // namespace zorva::channel
