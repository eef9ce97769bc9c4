#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "platform/async/microtask.h"

namespace zorva::test {

namespace detail {

template <typename T>
struct Outcome {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  bool done = false;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, Outcome<T>* out, QEventLoop* loop) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
    } else {
      out->value.emplace(co_await std::move(task));
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
  loop->quit();
}

}  // namespace detail

// Runs a coroutine to its end on a local event loop and yields its value or
// rethrows its error. (QCoro's own waitFor never returns on an exception.)
template <typename T>
T runTask(QCoro::Task<T> task) {
  QEventLoop loop;
  detail::Outcome<T> out;
  detail::drive<T>(std::move(task), &out, &loop);
  if (!out.done) loop.exec();
  if (out.error) std::rethrow_exception(out.error);
  if constexpr (!std::is_void_v<T>) return std::move(*out.value);
}

// Lets queued microtasks and posted events run.
void settle();

}  // namespace zorva::test
