#pragma once

#include <QString>
#include <memory>
#include <typeinfo>

#include "core/logger/log_record.h"

namespace spdlog {
class logger;
}

namespace zorva {

// A named logger. Records that pass the threshold reach the process-wide
// printer synchronously, inside the call. Backed by a named spdlog logger
// whose sink hands records to the printer.
class Logger {
 public:
  explicit Logger(const QString& name);

  const QString& name() const { return name_; }
  void debug(const QString& message, LogError error = {}, const QString& stackTrace = {}) const;
  void info(const QString& message, LogError error = {}, const QString& stackTrace = {}) const;
  void warning(const QString& message, LogError error = {}, const QString& stackTrace = {}) const;
  void error(const QString& message, LogError error = {}, const QString& stackTrace = {}) const;
  void log(LogLevel level, const QString& message, LogError error = {}, const QString& stackTrace = {}) const;

  // A warning that stays local: never queued for upload.
  void warningNoReport(const QString& message, LogError failure) const;
  void errorNoReport(const QString& message, LogError error = {}, const QString& stackTrace = {}) const;

  static const Logger& app();
  static const Logger& bootstrap();

  // Records framework errors on "app"; silent ones are dropped.
  static void logFrameworkError(const QString& exceptionText, const QString& stackTrace, bool silent = false);
  // Records an uncaught error on "app"; the error counts as handled.
  static bool logPlatformDispatcherError(std::exception_ptr error, const QString& stackTrace = {});

  // The process-wide printer and threshold.
  static void setPrinter(std::shared_ptr<LogPrinter> printer, LogLevel threshold);
  static LogLevel threshold();

 private:
  QString name_;
  std::shared_ptr<spdlog::logger> spd_;
};

inline const QString kNoReportPrefix = QStringLiteral("[NO_REPORT]");
bool shouldSkipReport(const QString& message);

// A logger named after a class's runtime type: presentation, application and
// infrastructure roles differ only in use.
QString demangledTypeName(const std::type_info& type);

template <typename Self>
class RoleLogger {
 public:
  const Logger& logger() const {
    if (!logger_)
      logger_ = std::make_unique<Logger>(demangledTypeName(typeid(*static_cast<const Self*>(this))));
    return *logger_;
  }

 private:
  mutable std::unique_ptr<Logger> logger_;
};
template <typename Self>
using PresLogger = RoleLogger<Self>;
template <typename Self>
using AppLogger = RoleLogger<Self>;
template <typename Self>
using InfraLogger = RoleLogger<Self>;

}  // namespace zorva
