#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/app_info/environment.h"
#include "core/logger/logger.h"
#include "platform/async/time_limit.h"
#include "platform/state/provider_container.h"
#include "platform/time/clock.h"

class QWidget;

namespace zorva {

class EngineHost;

// Runs the ordered start-up: seven steps in sequence, then sixteen together,
// then mounts the root view.
class Bootstrap {
 public:
  struct Hooks {
    // Builds the root view over the container.
    std::function<QWidget*(ProviderContainer&)> makeRootView;
    // Routes framework errors and uncaught errors to the "app" logger.
    std::function<void()> installErrorHooks;
    Clock* clock = &Clock::system();
    std::vector<ProviderOverride> extraOverrides;  // tests only
  };

  // Required step: yields the work's value or fails with its error.
  template <typename T>
  static QCoro::Task<T> init(QString name, std::function<QCoro::Task<T>()> work,
                             Clock& clock = Clock::system());

  // Optional step: yields none when the work failed or did not finish in time.
  // The time limit ends the waiting only; the work itself goes on.
  template <typename T>
  static QCoro::Task<std::optional<T>> safeInit(QString name, std::function<QCoro::Task<T>()> work,
                                                std::optional<int> timeoutMs = std::nullopt,
                                                Clock& clock = Clock::system());

  // The start-up sequence; completes once the root view is mounted, fails
  // with the error of a required step.
  static QCoro::Task<> lazyBootstrap(EngineHost& host, Environment environment, Hooks hooks);

  // The one container of the process (null before start-up).
  static std::shared_ptr<ProviderContainer> container();

  // Ends the container now rather than with the application.
  static void shutdown();

 private:
  static QCoro::Task<> runSequence(EngineHost* host, Environment environment, Hooks hooks,
                                   ProviderContainer* c, Stopwatch startup);
};

template <typename T>
QCoro::Task<T> Bootstrap::init(QString name, std::function<QCoro::Task<T>()> work, Clock& clock) {
  Stopwatch watch(clock);
  Logger::bootstrap().info("initializing [" + name + "]");
  std::exception_ptr error;
  try {
    T value = co_await work();
    Logger::bootstrap().debug("[" + name + "] initialized in " +
                              QString::number(watch.elapsedMilliseconds()) + "ms");
    co_return value;
  } catch (...) {
    error = std::current_exception();
  }
  Logger::bootstrap().error("[" + name + "] error initializing", LogError(error));
  std::rethrow_exception(error);
}

template <typename T>
QCoro::Task<std::optional<T>> Bootstrap::safeInit(QString name, std::function<QCoro::Task<T>()> work,
                                                  std::optional<int> timeoutMs, Clock& clock) {
  Stopwatch watch(clock);
  Logger::bootstrap().info("initializing optional [" + name + "]");
  std::exception_ptr error;
  try {
    std::optional<T> value;
    QCoro::Task<T> task = work();
    if (timeoutMs) {
      value.emplace(co_await withTimeLimit<T>(std::move(task), Milliseconds(*timeoutMs), clock));
    } else {
      value.emplace(co_await std::move(task));
    }
    Logger::bootstrap().debug("optional [" + name + "] initialized in " +
                              QString::number(watch.elapsedMilliseconds()) + "ms");
    co_return value;
  } catch (...) {
    error = std::current_exception();
  }
  Logger::bootstrap().warning("optional [" + name + "] failed; continuing bootstrap", LogError(error));
  co_return std::nullopt;
}

}  // namespace zorva
