#pragma once

// Answers are parsed and their records read on a worker thread, so that a
// large answer never holds the window; the window gets only the records.
// The record readers are pure functions of the JSON value (no Qt object, no
// provider), which is what lets them run there.

#include <QByteArray>
#include <QtConcurrent/QtConcurrentRun>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "core/data/json_fields.h"
#include "platform/rest/rest_response.h"

namespace zorva {

// Runs `work` on the thread pool and hands back its value, or rethrows its
// exception here as it was thrown: QtConcurrent would wrap it, and callers
// tell failures apart by the exception's type.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work) {
  using Value = std::invoke_result_t<Work&>;
  struct Outcome {
    // Shared so that handing the outcome over copies no records.
    std::shared_ptr<Value> value;
    std::exception_ptr error;
  };
  Outcome out = co_await QtConcurrent::run([work = std::move(work)]() mutable {
    Outcome o;
    try {
      o.value = std::make_shared<Value>(work());
    } catch (...) {
      o.error = std::current_exception();
    }
    return o;
  });
  if (out.error) std::rethrow_exception(out.error);
  co_return std::move(*out.value);
}

// The body as a JSON value; throws std::invalid_argument for an empty or
// malformed body. Runs on the calling thread.
json::Json parseJsonBody(const QByteArray& body);

// A page's body parsed keeping at most `keep` records of its "content"
// list: those past it are skipped as they are parsed, never built.
struct ParsedPage {
  json::Json value;
  // How many records the answer's content held.
  std::size_t answered = 0;
};
ParsedPage parsePageBody(const QByteArray& body, std::size_t keep);

// The record of an answer, parsed and read on a worker. The reader's errors
// reach the caller with their own type.
template <typename T>
QCoro::Task<T> readJson(const rest::RestResponse& response, std::function<T(const json::Json&)> read) {
  return onWorker([body = response.body, read = std::move(read)] { return read(parseJsonBody(body)); });
}

// For a list that is not asked for by pages of a size.
inline constexpr int kWholePage = std::numeric_limits<int>::max();

void warnPageCut(int page, std::size_t answered, int size);

namespace detail {

template <typename T>
QCoro::Task<PageDto<T>> readJsonPage(QByteArray body, int size, typename PageDto<T>::ItemReader readItem) {
  const std::size_t keep = size > 0 ? static_cast<std::size_t>(size) : 0;
  struct Read {
    PageDto<T> page;
    std::size_t answered = 0;
  };
  Read read = co_await onWorker([body = std::move(body), keep, readItem = std::move(readItem)] {
    const ParsedPage parsed = parsePageBody(body, keep);
    return Read{PageDto<T>::fromJson(parsed.value, readItem), parsed.answered};
  });
  if (read.answered > keep) warnPageCut(read.page.page, read.answered, size);
  co_return std::move(read.page);
}

}  // namespace detail

// A page of `size` records asked for: an answer with more keeps the first
// `size` (the rest is neither read nor kept) and logs a warning; hasNext and
// the counts stay as answered.
template <typename T>
QCoro::Task<PageDto<T>> readJsonPage(const rest::RestResponse& response, int size,
                                     typename PageDto<T>::ItemReader readItem) {
  return detail::readJsonPage<T>(response.body, size, std::move(readItem));
}

}  // namespace zorva
