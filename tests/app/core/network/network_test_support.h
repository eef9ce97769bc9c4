#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/app_info/app_info.h"
#include "core/logger/logger.h"
#include "platform/async/microtask.h"
#include "run_task.h"

namespace zorva::test {

// Keeps every log record of the test.
class CapturingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  int count(const QString& needle) const {
    int n = 0;
    for (const auto& r : records) n += r.message.contains(needle) ? 1 : 0;
    return n;
  }
  std::vector<LogRecord> records;
};

inline std::shared_ptr<CapturingPrinter> captureLogs() {
  auto p = std::make_shared<CapturingPrinter>();
  Logger::setPrinter(p, LogLevel::all);
  return p;
}

class FixedAppInfo : public AppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.name = "ZorvaVPN";
    e.version = "1.0.6";
    e.buildNumber = "17";
    e.operatingSystemVersion = "10.0";
    e.deviceModel = "Test PC";
    e.deviceIdentifier = "device-1";
    co_return e;
  }
};

// Pumps the event loop until pred holds (or 10 s pass).
inline bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    drainMicrotasks();
    QThread::msleep(1);
  }
  return true;
}

// A task running in the background; the test drives the loop and the clock.
template <typename T>
struct Running {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> s) {
    try {
      s->value.emplace(co_await std::move(task));
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
  }
  explicit Running(QCoro::Task<T> task) { drive(std::move(task), state); }
  bool done() const { return state->done; }
  bool waitDone(int timeoutMs = 10000) const {
    return pumpUntil([s = state] { return s->done; }, timeoutMs);
  }
};

}  // namespace zorva::test
