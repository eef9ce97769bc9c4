/*
 * Declares the contract between the remote log printer and the upload queue, and its
 * implementation over a report API and a pending-log store. The printer sees only the interface
 * and starts both operations without waiting for them.
 */
#pragma once

#include <qcoro/qcorotask.h>
#include <memory>

#include "core/logger/logger.h"
#include "core/logger/remote/pending_log_store.h"
#include "core/logger/remote/report_api.h"

namespace zorva {

class LogReportRepository {
 public:
  virtual ~LogReportRepository() = default;
  // Both complete in every case.
  virtual QCoro::Task<> saveLog(ClientLogRequest request) = 0;
  virtual QCoro::Task<> uploadPendingLogs(int batchSize) = 0;
};

// Queues records in the pending-log store and uploads the oldest batch;
// uploads are single-flight.
class LogReportRepositoryImpl : public LogReportRepository,
                                public std::enable_shared_from_this<LogReportRepositoryImpl> {
 public:
  // Instances must be owned by a shared_ptr, as make_shared gives: both coroutines call
  // shared_from_this, which throws otherwise.
  LogReportRepositoryImpl(std::shared_ptr<ReportApi> api, std::shared_ptr<PendingLogStore> store)
      : api_(std::move(api)), store_(std::move(store)), logger_("LogReportRepositoryImpl") {}
  QCoro::Task<> saveLog(ClientLogRequest request) override;
  QCoro::Task<> uploadPendingLogs(int batchSize) override;
  bool isUploading() const { return uploading_; }

 private:
  std::shared_ptr<ReportApi> api_;
  std::shared_ptr<PendingLogStore> store_;
  Logger logger_;
  // True from the start of an upload until its coroutine ends; the coroutine holds a reference to
  // this object for that long.
  bool uploading_ = false;
};

}  // namespace zorva
