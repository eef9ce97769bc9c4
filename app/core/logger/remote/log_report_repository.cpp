/*
 * Moves log records into the pending store and from there to the backend. An upload reads a batch,
 * sends it and deletes the sent rows; if a step throws, the retry counts are raised instead.
 */
#include "core/logger/remote/log_report_repository.h"

namespace zorva {

QCoro::Task<> LogReportRepositoryImpl::saveLog(ClientLogRequest request) {
  auto self = shared_from_this();  // outlives a printer that let go meanwhile
  try {
    co_await store_->insertLog(std::move(request));
    logger_.debug("Log saved to database");
  } catch (...) {
    // A reportable error would come back through the remote printer into saveLog, and a broken
    // store would then feed itself new errors.
    logger_.errorNoReport("Failed to save log to database", LogError(std::current_exception()));
  }
}

QCoro::Task<> LogReportRepositoryImpl::uploadPendingLogs(int) {
  auto self = shared_from_this();
  if (uploading_) {
    logger_.debug("Already uploading, skipping");
    co_return;
  }
  uploading_ = true;
  // Cleared on every end, also when the task is dropped while it waits.
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clearFlag{uploading_};
  bool failed = false;
  try {
    const std::vector<PendingLogRow> rows = co_await store_->getPendingLogs();
    if (!rows.empty()) {
      co_await api_->addClientLogsBatch(PendingLogStore::toRequests(rows));
      QList<qint64> ids;
      for (const auto& r : rows) ids << r.id;
      // Reached only when the send did not throw. Deleting by id spares records that were queued
      // during the upload.
      co_await store_->deleteLogs(ids);
      logger_.info("Successfully uploaded " + QString::number(rows.size()) + " logs");
    }
  } catch (...) {
    logger_.errorNoReport("Failed to upload logs", LogError(std::current_exception()));
    failed = true;
  }
  // co_await is not allowed inside a catch handler, so the handler only sets a flag and the retry
  // update runs here.
  if (failed) {
    try {
      const std::vector<PendingLogRow> rows = co_await store_->getPendingLogs();
      for (const auto& r : rows) co_await store_->updateRetryInfo(r.id, r.retryCount + 1);
    } catch (...) {
      logger_.errorNoReport("Failed to update retry count", LogError(std::current_exception()));
    }
  }
}

}  // namespace zorva
