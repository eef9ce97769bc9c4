#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/async/detached_task.h"
#include "platform/time/clock.h"

namespace zorva {

class TimeLimitExceeded : public std::runtime_error {
 public:
  explicit TimeLimitExceeded(Milliseconds limit)
      : std::runtime_error("time limit of " + std::to_string(limit.count()) + "ms exceeded"),
        limit_(limit) {}
  Milliseconds limit() const { return limit_; }

 private:
  Milliseconds limit_;
};

namespace detail {

template <typename T>
QCoro::Task<> pumpInto(QCoro::Task<T> work, Completer<T> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(work);
      out.complete();
    } else {
      out.complete(co_await std::move(work));
    }
  } catch (...) {
    out.completeError(std::current_exception());
  }
}

}  // namespace detail

// Waits for work at most `limit`. When the limit passes first it throws
// TimeLimitExceeded, but the work itself goes on to its end undisturbed.
template <typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> work, Milliseconds limit,
                             Clock& clock = Clock::system()) {
  Completer<T> result;
  startTask("time_limit: detail::pumpInto<T>(std::move(", detail::pumpInto<T>(std::move(work), result));
  Timer timer = clock.startTimer(limit, [result, limit]() mutable {
    result.completeError(TimeLimitExceeded(limit));
  });
  co_return co_await result.wait();
}

}  // namespace zorva
