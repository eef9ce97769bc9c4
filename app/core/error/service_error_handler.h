#pragma once

#include <qcoro/qcorotask.h>
#include <functional>
#include <memory>

#include "core/error/app_failures.h"
#include "core/error/result.h"
#include "platform/stream/stream.h"

namespace zorva {

// What a caught error becomes: a failure passes unchanged, anything else is
// an unexpected infrastructure failure carrying the error.
std::shared_ptr<const Failure> failureFromException(std::exception_ptr error);

// Services run every repository call through this, so no exception reaches a
// controller.
class ServiceErrorHandler {
 public:
  template <typename T>
  static QCoro::Task<Result<T>> safeCall(std::function<QCoro::Task<T>()> action) {
    std::exception_ptr error;
    try {
      co_return Result<T>::success(co_await action());
    } catch (...) {
      error = std::current_exception();
    }
    co_return Result<T>::error(failureFromException(error));
  }

  // Forwards each item as Success; an error (or a throwing factory) gives one
  // Error and then the end. Nothing starts before someone listens.
  template <typename T>
  static Stream<Result<T>> safeStream(std::function<Stream<T>()> source);
};

namespace detail {

template <typename T>
class SafeStreamSource : public StreamSource<Result<T>> {
 public:
  explicit SafeStreamSource(std::function<Stream<T>()> factory) : factory_(std::move(factory)) {}

  Subscription listen(StreamListener<Result<T>> l) override {
    if (listened_) throw std::logic_error("single-subscription stream already listened to");
    listened_ = true;
    auto listener = std::make_shared<StreamListener<Result<T>>>(std::move(l));
    auto inner = std::make_shared<Subscription>();
    auto finished = std::make_shared<bool>(false);
    auto fail = [listener, inner, finished](std::exception_ptr e) {
      if (*finished) return;
      *finished = true;
      if (listener->onData) listener->onData(Result<T>::error(failureFromException(e)));
      inner->cancel();
      if (listener->onDone) listener->onDone();
    };
    try {
      Stream<T> source = factory_();
      *inner = source.listen(
          [listener, finished](const T& v) {
            if (!*finished && listener->onData) listener->onData(Result<T>::success(v));
          },
          fail,
          [listener, finished] {
            if (*finished) return;
            *finished = true;
            if (listener->onDone) listener->onDone();
          });
    } catch (...) {
      fail(std::current_exception());
    }
    return Subscription([inner, finished] {
      *finished = true;
      inner->cancel();
    });
  }

 private:
  std::function<Stream<T>()> factory_;
  bool listened_ = false;
};

}  // namespace detail

template <typename T>
Stream<Result<T>> ServiceErrorHandler::safeStream(std::function<Stream<T>()> source) {
  return Stream<Result<T>>(std::make_shared<detail::SafeStreamSource<T>>(std::move(source)));
}

}  // namespace zorva
