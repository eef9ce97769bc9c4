/*
 * Declares the printer that feeds the upload queue and empties it on a timer. Device id, user id
 * and system version come in as functions, called again for each converted record, so a login
 * after start-up shows in later records.
 */
#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include "core/logger/flushable_log_printer.h"
#include "core/logger/logger.h"
#include "core/logger/remote/log_report_repository.h"
#include "platform/time/clock.h"

namespace zorva {

// Queues warnings and errors for upload and flushes them every 600 s.
class PersistentRemoteLogPrinter : public FlushableLogPrinter {
 public:
  // Equal to PendingLogStore::kBatchLimit, which caps what the in-memory store returns.
  static constexpr int kBatchSize = 20;
  static constexpr Milliseconds kFlushInterval{600'000};

  // The clock is kept as a plain pointer and must outlive the printer. A null osVersion selects
  // the system's own version.
  PersistentRemoteLogPrinter(std::function<QString()> deviceId,
                             std::function<std::optional<QString>()> userId,
                             std::shared_ptr<LogReportRepository> repository, Clock& clock = Clock::system(),
                             std::function<std::optional<QString>()> osVersion = nullptr);

  void onLog(const LogRecord& record) override;
  void flushIfNeeded() override;
  ClientLogRequest convertToLogRequest(const LogRecord& record) const;

 private:
  void flushPendingLogs();
  void startFlushTimer();

  std::function<QString()> deviceId_;
  std::function<std::optional<QString>()> userId_;
  std::function<std::optional<QString>()> osVersion_;
  std::shared_ptr<LogReportRepository> repository_;
  Clock* clock_;
  Timer timer_;
  // Empty until the first flush, which lets that flush skip the interval check.
  std::optional<Milliseconds> lastFlush_;
  Logger logger_;
};

}  // namespace zorva
