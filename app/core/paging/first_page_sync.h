#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/error/failure.h"
#include "core/error/result.h"
#include "core/logger/logger.h"
#include "platform/async/detached_task.h"

namespace zorva {

// Where a list's log lines put a failure: as the record's error, or spelled
// out at the end of the message.
enum class FailureInLog { asError, inText };

// What opening a list does when fetching page 1 fails with nothing stored.
enum class EnterRefreshFailure { showStored, fail };

// How a cache-first list's controller brings page 1 up to date. Service has
// hasCachedData(), refresh() and the read of the stored first page with its
// has-next flag (`readFirstPage`, named in log lines by `readName`).
template <class Service, class Page>
struct FirstPageSteps {
  std::shared_ptr<Service> service;
  QCoro::Task<Result<Page>> (Service::*readFirstPage)() = nullptr;
  QString readName;
  // True once the list no longer wants the answer (rebuilt or disposed).
  std::function<bool()> gone;
  // Hands the first page's has-next flag to the further pages.
  std::function<void(bool)> takeHasMore;
  std::function<void(LogLevel, const QString&, const std::shared_ptr<const Failure>&)> log;
};

// A log function that writes through the controller's logger while it lives.
template <class Controller>
auto logThrough(std::weak_ptr<Controller> controller, FailureInLog style) {
  return [controller, style](LogLevel level, const QString& message,
                             const std::shared_ptr<const Failure>& failure) {
    auto alive = controller.lock();
    if (!alive) return;
    if (style == FailureInLog::inText) {
      alive->logger().log(level, message + (failure ? failure->toString() : QString()));
    } else {
      alive->logger().log(level, message, failure);
    }
  };
}

// Page 1's has-next flag from the stored page, for the further pages; a
// failed read is only logged.
template <class Service, class Page>
QCoro::Task<> syncFirstPageHasMore(FirstPageSteps<Service, Page> steps) {
  const auto read = co_await ((*steps.service).*steps.readFirstPage)();
  if (steps.gone()) co_return;
  if (read.isError()) {
    steps.log(LogLevel::warning, steps.readName + " after refresh failed: ", read.failureOrNull());
    co_return;
  }
  steps.takeHasMore(read.value().second);
}

// Fetches page 1 while the stored rows are shown; a failure is only logged.
template <class Service, class Page>
QCoro::Task<> refreshFirstPageBehind(FirstPageSteps<Service, Page> steps) {
  const auto refreshed = co_await steps.service->refresh();
  if (steps.gone()) co_return;
  if (refreshed.isError()) {
    steps.log(LogLevel::warning, "refresh on enter failed: ", refreshed.failureOrNull());
    co_return;
  }
  co_await syncFirstPageHasMore(std::move(steps));
}

// Opening the list: with a stored page it shows at once and page 1 is fetched
// behind it; without one page 1 is fetched first. False when the list went
// away on the way. With EnterRefreshFailure::fail a failed fetch throws it.
template <class Service, class Page>
QCoro::Task<bool> openFirstPage(FirstPageSteps<Service, Page> steps, EnterRefreshFailure whenFetchFails) {
  const auto cached = co_await steps.service->hasCachedData();
  if (steps.gone()) co_return false;
  if (cached.isSuccess() && cached.value()) {
    startTask("first_page_sync: refreshFirstPageBehind", refreshFirstPageBehind(std::move(steps)));
    co_return true;
  }
  const auto refreshed = co_await steps.service->refresh();
  if (steps.gone()) co_return false;
  if (refreshed.isError()) {
    if (whenFetchFails == EnterRefreshFailure::fail) {
      steps.log(LogLevel::error, "refresh on enter failed: ", refreshed.failureOrNull());
      throw FailureException(refreshed.failureOrNull());
    }
    steps.log(LogLevel::warning, "refresh on enter failed: ", refreshed.failureOrNull());
    co_return true;
  }
  co_await syncFirstPageHasMore(steps);
  co_return !steps.gone();
}

// Pull-to-refresh: page 1 fetched again; `refreshed` sees the answer first
// (unless the list went away), and a success then takes the has-next flag.
template <class Service, class Page>
QCoro::Task<Result<Unit>> refreshFirstPageAndSync(FirstPageSteps<Service, Page> steps,
                                                  std::function<void(const Result<Unit>&)> refreshed) {
  auto result = co_await steps.service->refresh();
  if (steps.gone()) co_return result;
  refreshed(result);
  if (result.isSuccess()) co_await syncFirstPageHasMore(std::move(steps));
  co_return result;
}

}  // namespace zorva
