/*
 * Routes a method call by channel name to its handler and carries the single answer back. The
 * registry wraps the caller's callback in a shared MethodReply, so a handler may keep the reply
 * and answer after it returns. The awaitable form rests on the callback form and suspends until
 * that answer comes.
 */
#include "platform/channel/method_channel.h"

#include "platform/async/completer.h"

namespace zorva::channel {

MethodReply::MethodReply(std::function<void(MethodResponse)> deliver) : deliver_(std::move(deliver)) {}

MethodReply::~MethodReply() {
  if (deliver_) answer(MethodResponse::notImplemented());
}

void MethodReply::success(QVariant value) { answer(MethodResponse::success(std::move(value))); }

void MethodReply::error(QString code, QString message, QVariant details) {
  answer(MethodResponse::error(std::move(code), std::move(message), std::move(details)));
}

void MethodReply::notImplemented() { answer(MethodResponse::notImplemented()); }

void MethodReply::answer(MethodResponse response) {
  if (!deliver_) return;
  // The callback is taken out and the member cleared before the call, so an answer given from
  // inside the callback finds nothing to deliver. The explicit null is needed because a moved-from
  // std::function has an unspecified state.
  auto deliver = std::move(deliver_);
  deliver_ = nullptr;
  deliver(std::move(response));
}

void MethodChannelRegistry::setHandler(const QString& channel, MethodCallHandler handler) {
  if (handler) {
    handlers_.insert(channel, std::move(handler));
  } else {
    handlers_.remove(channel);
  }
}

void MethodChannelRegistry::invoke(const QString& channel, const MethodCall& call,
                                   std::function<void(MethodResponse)> onResponse) const {
  auto it = handlers_.constFind(channel);
  if (it == handlers_.constEnd()) {
    onResponse(MethodResponse::notImplemented());
    return;
  }
  // A copy, so that a handler that replaces itself keeps running.
  MethodCallHandler handler = it.value();
  handler(call, std::make_shared<MethodReply>(std::move(onResponse)));
}

// The strings are taken by value because the coroutine frame must own them while suspended. An
// error answer comes back as a MethodResponse, not as an exception.
QCoro::Task<MethodResponse> MethodChannelRegistry::invokeMethod(QString channel, QString method,
                                                                QVariant arguments) const {
  Completer<MethodResponse> done;
  invoke(channel, MethodCall{std::move(method), std::move(arguments)},
         [done](MethodResponse response) mutable { done.complete(std::move(response)); });
  co_return co_await done.wait();
}

}  // namespace zorva::channel
