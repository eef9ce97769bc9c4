/*
 * Sends log calls through spdlog and turns them back into LogRecords for one process-wide printer.
 * spdlog carries the text, logger name and time, but not the attached error or stack trace, so
 * log() leaves those in a thread-local pointer that the sink reads during the same call. This
 * depends on synchronous delivery on the calling thread. setPrinter() replaces the printer and the
 * threshold for the whole process.
 */
#include "core/logger/logger.h"

#include <cxxabi.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <QDateTime>
#include <mutex>

namespace zorva {
namespace {

struct Delivery {
  LogLevel level;
  const LogError* error;
  const QString* stackTrace;
};
// Set only while log() runs on this thread; the data it points to lives on that call's stack.
thread_local const Delivery* tCurrent = nullptr;

std::shared_ptr<LogPrinter>& printerSlot() {
  static std::shared_ptr<LogPrinter> printer;
  return printer;
}
LogLevel gThreshold = LogLevel::all;

spdlog::level::level_enum toSpd(LogLevel l) {
  switch (l) {
    case LogLevel::all:
      return spdlog::level::trace;
    case LogLevel::debug:
      return spdlog::level::debug;
    case LogLevel::info:
      return spdlog::level::info;
    case LogLevel::warning:
      return spdlog::level::warn;
    case LogLevel::error:
      return spdlog::level::err;
    case LogLevel::off:
      return spdlog::level::off;
  }
  return spdlog::level::trace;
}

// Turns spdlog messages back into records for the process-wide printer.
class PrinterSink : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The copy keeps the printer alive if it is replaced while handling this record.
    auto printer = printerSlot();
    // Messages sent to spdlog without Logger::log have no delivery data and are ignored, as are
    // all messages while no printer is set.
    if (!printer || !tCurrent) return;
    LogRecord r;
    r.level = tCurrent->level;
    r.message = QString::fromUtf8(msg.payload.data(), static_cast<qsizetype>(msg.payload.size()));
    r.loggerName = QString::fromUtf8(msg.logger_name.data(), static_cast<qsizetype>(msg.logger_name.size()));
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(msg.time.time_since_epoch()).count();
    // The time is split in two: 5,123,456 µs gives 5,123 ms here and 456 in microsecond.
    r.time = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    r.microsecond = static_cast<int>(micros % 1000);
    r.error = *tCurrent->error;
    r.stackTrace = *tCurrent->stackTrace;
    printer->onLog(r);
  }
  void flush_() override {}
};

std::shared_ptr<spdlog::sinks::sink> sharedSink() {
  static auto sink = std::make_shared<PrinterSink>();
  return sink;
}

std::shared_ptr<spdlog::logger> spdLoggerNamed(const std::string& name) {
  static std::mutex m;
  // The lock joins lookup and registration; otherwise two threads could both miss the name and the
  // second registration would throw.
  std::lock_guard lock(m);
  if (auto existing = spdlog::get(name)) return existing;
  auto logger = std::make_shared<spdlog::logger>(name, sharedSink());
  // setPrinter() reaches only loggers registered by then, so a later one takes the current
  // threshold here.
  logger->set_level(toSpd(gThreshold));
  spdlog::register_logger(logger);
  return logger;
}

}  // namespace

Logger::Logger(const QString& name) : name_(name), spd_(spdLoggerNamed(name.toStdString())) {}

void Logger::log(LogLevel level, const QString& message, LogError error, const QString& stackTrace) const {
  if (priority(level) < priority(gThreshold)) return;
  Delivery d{level, &error, &stackTrace};
  // A printer that logs from onLog re-enters this method; restoring the outer pointer gives the
  // interrupted call its own data back.
  const Delivery* outer = tCurrent;
  tCurrent = &d;
  const QByteArray text = message.toUtf8();
  // The string-view overload does no formatting, so braces in a message stay plain text.
  spd_->log(toSpd(level), spdlog::string_view_t(text.constData(), static_cast<size_t>(text.size())));
  tCurrent = outer;
}

void Logger::debug(const QString& m, LogError e, const QString& st) const {
  log(LogLevel::debug, m, std::move(e), st);
}
void Logger::info(const QString& m, LogError e, const QString& st) const {
  log(LogLevel::info, m, std::move(e), st);
}
void Logger::warning(const QString& m, LogError e, const QString& st) const {
  log(LogLevel::warning, m, std::move(e), st);
}
void Logger::error(const QString& m, LogError e, const QString& st) const {
  log(LogLevel::error, m, std::move(e), st);
}

void Logger::warningNoReport(const QString& message, LogError failure) const {
  warning(kNoReportPrefix + " " + message, std::move(failure));
}
void Logger::errorNoReport(const QString& message, LogError error, const QString& stackTrace) const {
  // The parameter named error hides the method, hence this->. The prefix must come first because
  // shouldSkipReport() tests only the start.
  this->error(kNoReportPrefix + " " + message, std::move(error), stackTrace);
}

bool shouldSkipReport(const QString& message) { return message.startsWith(kNoReportPrefix); }

const Logger& Logger::app() {
  static const Logger l("app");
  return l;
}
const Logger& Logger::bootstrap() {
  static const Logger l("bootstrap");
  return l;
}

void Logger::logFrameworkError(const QString& exceptionText, const QString& stackTrace, bool silent) {
  if (silent) return;
  app().error("Qt Error: " + exceptionText, ErrorValue(QVariant(exceptionText)), stackTrace);
}

bool Logger::logPlatformDispatcherError(std::exception_ptr error, const QString& stackTrace) {
  app().error("PlatformDispatcherError: " + exceptionText(error), LogError(error), stackTrace);
  return true;
}

void Logger::setPrinter(std::shared_ptr<LogPrinter> printer, LogLevel threshold) {
  printerSlot() = std::move(printer);
  gThreshold = threshold;
  // Updates the loggers already registered; gThreshold serves the early check in log() and loggers
  // created later.
  spdlog::set_level(toSpd(threshold));
}

LogLevel Logger::threshold() { return gThreshold; }

QString demangledTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString out = status == 0 && name ? QString::fromUtf8(name) : QString::fromUtf8(type.name());
  // __cxa_demangle allocates the name with malloc, so it is freed here; a null pointer after a
  // failure is fine for free.
  std::free(name);
  if (out.startsWith("zorva::")) out = out.mid(7);
  // Also strips the namespace inside template arguments: "zorva::Box<zorva::Item>" becomes
  // "Box<Item>".
  return out.replace("zorva::", "");
}

}  // namespace zorva
