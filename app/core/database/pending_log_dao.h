#pragma once

// The queue of warning and error log records that wait for upload
// (`pending_logs`). Use it through `AppDatabase::pendingLogDao()`, a new one
// per use; it holds nothing but the database.
//
//   auto dao = database.pendingLogDao();
//   const auto id = co_await dao.insertLog(PendingLogsCompanion::insert(...));
//   const auto batch = co_await dao.getPendingLogs();   // 20 oldest
//   co_await dao.updateRetryInfo(id, retryCount);       // after a failed upload
//   co_await dao.deleteLogs(ids);                       // after a successful one

#include <cstdint>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/tables/pending_log_table.h"

namespace zorva::db {

class AppDatabase;

class PendingLogDao {
 public:
  static constexpr int batchLimit = 20;

  explicit PendingLogDao(AppDatabase& database) : database_(&database) {}

  // Inserts one row; id, retry count, creation time and last attempt take
  // their table defaults. Yields the new row's id.
  QCoro::Task<std::int64_t> insertLog(PendingLogsCompanion log);
  // At most 20 rows, oldest first by created_at.
  QCoro::Task<std::vector<PendingLog>> getPendingLogs();
  // Sets retry_count and last_attempt_at (now) of one row; yields the number
  // of changed rows.
  QCoro::Task<int> updateRetryInfo(std::int64_t id, std::int64_t retryCount);
  // Deletes the rows with these ids; an empty list runs no statement.
  QCoro::Task<int> deleteLogs(std::vector<std::int64_t> ids);

  // The same operations without the coroutine frame, for use inside a
  // surrounding transaction.
  std::int64_t insertLogNow(const PendingLogsCompanion& log);
  std::vector<PendingLog> getPendingLogsNow();
  int updateRetryInfoNow(std::int64_t id, std::int64_t retryCount);
  int deleteLogsNow(const std::vector<std::int64_t>& ids);

 private:
  AppDatabase* database_;
};

// The name the log upload knows it by.
using PendingLogsDao = PendingLogDao;

}  // namespace zorva::db
