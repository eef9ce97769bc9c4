/*
 * Turns warnings and errors into upload requests and passes them to the repository, which queues
 * them. A timer starts the upload of what is queued. Saving and uploading both run as detached
 * tasks, so the logging call does not wait for the network.
 */
#include "core/logger/remote/persistent_remote_log_printer.h"

#include <QSysInfo>

#include "core/error/http_failure.h"
#include "core/util/uuid_v7.h"
#include "platform/async/detached_task.h"

namespace zorva {

PersistentRemoteLogPrinter::PersistentRemoteLogPrinter(std::function<QString()> deviceId,
                                                       std::function<std::optional<QString>()> userId,
                                                       std::shared_ptr<LogReportRepository> repository,
                                                       Clock& clock,
                                                       std::function<std::optional<QString>()> osVersion)
    : deviceId_(std::move(deviceId)),
      userId_(std::move(userId)),
      osVersion_(std::move(osVersion)),
      repository_(std::move(repository)),
      clock_(&clock),
      logger_("PersistentRemoteLogPrinter") {
  // Without an injected source the version comes from the system; an empty or unknown one counts
  // as absent.
  if (!osVersion_) {
    osVersion_ = []() -> std::optional<QString> {
      const QString v = QSysInfo::productVersion();
      if (v.isEmpty() || v == "unknown") return std::nullopt;
      return v;
    };
  }
  startFlushTimer();
  // No flush has happened yet, so this one goes through at once and picks up what an earlier run
  // left queued.
  flushIfNeeded();
}

ClientLogRequest PersistentRemoteLogPrinter::convertToLogRequest(const LogRecord& record) const {
  ClientLogRequest r;
  r.clientTimestampMs = record.time.toMSecsSinceEpoch();
  r.deviceIdentifier = deviceId_ ? deviceId_() : QString();
  if (userId_) {
    if (auto id = userId_()) {
      bool ok = false;
      // The id text must be a whole number: "42" is sent as 42, while "a42" leaves userId absent.
      const qint64 n = id->toLongLong(&ok);
      if (ok) r.userId = n;
    }
  }
  // onLog lets through nothing below warning, so the info case serves direct callers of this
  // method.
  r.level = record.level == LogLevel::error     ? Level::error
            : record.level == LogLevel::warning ? Level::warn
                                                : Level::info;
  r.logType = LogType::app;
  r.message = record.loggerName + ": " + record.message;
  if (!record.error.isNull()) r.message += "\nFailure: " + record.error.text();
  if (auto os = osVersion_()) r.osInfo = "windows " + *os;
  std::optional<QString> trace;
  // dynamic_cast of a null pointer gives null, so a record without a failure falls through to a
  // generated id.
  if (auto* h = dynamic_cast<const HttpFailure*>(record.error.failure.get())) trace = h->traceId;
  if (auto* b = dynamic_cast<const BadResponseFailure*>(record.error.failure.get())) trace = b->traceId;
  r.traceId = trace ? *trace : UuidV7::generate();
  return r;
}

void PersistentRemoteLogPrinter::onLog(const LogRecord& record) {
  // The prefix check also keeps this upload path's own failures out of the queue.
  if (shouldSkipReport(record.message) || priority(record.level) < priority(LogLevel::warning)) return;
  try {
    startTask("persistent_remote_log_printer: saveLog",
              repository_->saveLog(convertToLogRequest(record)));  // not awaited
  } catch (...) {
    // Catches what the conversion throws; the repository handles a failed insert itself.
    logger_.errorNoReport("Failed to save log", LogError(std::current_exception()));
  }
}

void PersistentRemoteLogPrinter::flushIfNeeded() {
  // After a flush at 100 s, a call at 500 s returns and one at 700 s flushes.
  if (lastFlush_ && clock_->elapsed() - *lastFlush_ < kFlushInterval) return;
  flushPendingLogs();
}

void PersistentRemoteLogPrinter::flushPendingLogs() {
  // Set when the upload starts, whether or not it succeeds.
  lastFlush_ = clock_->elapsed();
  startTask("persistent_remote_log_printer: uploadPendingLogs",
            repository_->uploadPendingLogs(kBatchSize));  // not awaited
}

void PersistentRemoteLogPrinter::startFlushTimer() {
  // The callback captures this, so the timer is kept as a member and must not outlive the printer.
  timer_ = clock_->startTimer(
      kFlushInterval, [this] { flushPendingLogs(); }, true);
}

}  // namespace zorva
