#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "core/error/failure.h"

namespace zorva {

enum class LogLevel { all = 0, debug = 2, info = 4, warning = 8, error = 16, off = 100 };

int priority(LogLevel level);
// "All", "Debug", "Info", "Warning", "Error", "Off".
QString levelName(LogLevel level);

// What was attached to a record: a failure, a caught exception or a value.
struct LogError {
  std::shared_ptr<const Failure> failure;
  ErrorValue value;

  LogError() = default;
  LogError(std::shared_ptr<const Failure> f) : failure(std::move(f)) {}  // NOLINT
  template <typename F, typename = std::enable_if_t<std::is_base_of_v<Failure, F>>>
  LogError(const F& f) : failure(f.clone()) {}             // NOLINT
  LogError(ErrorValue v) : value(std::move(v)) {}          // NOLINT
  LogError(std::exception_ptr e) : value(std::move(e)) {}  // NOLINT

  bool isNull() const { return !failure && value.isNull(); }
  QString text() const { return failure ? failure->toString() : value.text(); }
};

struct LogRecord {
  LogLevel level = LogLevel::info;
  QString message;
  QString loggerName;
  QDateTime time;       // local, to the millisecond
  int microsecond = 0;  // the part below the millisecond
  LogError error;
  QString stackTrace;
};

class LogPrinter {
 public:
  virtual ~LogPrinter() = default;
  virtual void onLog(const LogRecord& record) = 0;
};

}  // namespace zorva
