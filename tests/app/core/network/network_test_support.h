/*
 * Replaces the logger's printer and the app information with test versions of known behaviour. A
 * test installs the capturing printer, runs the code and then counts the stored messages by
 * substring. The app information has fixed values, so a request body built from it can be compared
 * literally.
 */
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
#include "background_task.h"
#include "run_task.h"

namespace zorva::test {

// Keeps every log record of the test.
class CapturingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  int count(const QString& needle) const {
    int n = 0;
    // A record counts once, even if it holds the text twice.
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


}  // namespace zorva::test
