/*
 * Queues log rows in the database: rows are inserted, read in batches oldest first, then either
 * stamped with a retry count or deleted. Reading removes nothing, so a row comes back in later
 * batches until it is deleted. The coroutines only forward to the Now methods.
 */
#include "core/database/pending_log_dao.h"

#include "core/database/app_database.h"

namespace zorva::db {

std::int64_t PendingLogDao::insertLogNow(const PendingLogsCompanion& log) {
  // The queue decides these itself.
  PendingLogsCompanion row = log;
  row.id = {};
  row.retryCount = {};
  row.createdAt = {};
  row.lastAttemptAt = {};
  return database_->insert(pendingLogsTable(), row);
}

std::vector<PendingLog> PendingLogDao::getPendingLogsNow() {
  return database_->select(pendingLogsTable(),
                           SelectOptions().orderedBy("\"created_at\" ASC").limitedTo(batchLimit));
}

// Stores retryCount as given, without adding to it, so the caller passes the new total. Returns 0
// when no row has this id.
int PendingLogDao::updateRetryInfoNow(std::int64_t id, std::int64_t retryCount) {
  PendingLogsCompanion change;
  change.retryCount = retryCount;
  change.lastAttemptAt = std::optional<QDateTime>(database_->now());
  return database_->update(pendingLogsTable(), change, {"\"id\" = ?", {id}});
}

int PendingLogDao::deleteLogsNow(const std::vector<std::int64_t>& ids) {
  if (ids.empty()) return 0;
  // Stays well below SQLite's limit of bound values per statement.
  constexpr std::size_t chunk = 500;
  int deleted = 0;
  // One transaction around all chunks: a failure in a later chunk also undoes the earlier ones,
  // and watchers hear of one commit.
  database_->transaction([&] {
    for (std::size_t start = 0; start < ids.size(); start += chunk) {
      // 1200 ids run as chunks of 500, 500 and 200.
      const std::size_t end = std::min(ids.size(), start + chunk);
      Where where{"\"id\" IN (", {}};
      for (std::size_t i = start; i < end; ++i) {
        where.sql += i == start ? "?" : ", ?";
        where.params.emplace_back(ids[i]);
      }
      where.sql += ")";
      // Counts rows, not ids: unknown or repeated ids add nothing.
      deleted += database_->deleteWhere(pendingLogsTable(), where);
    }
  });
  return deleted;
}

QCoro::Task<std::int64_t> PendingLogDao::insertLog(PendingLogsCompanion log) { co_return insertLogNow(log); }

QCoro::Task<std::vector<PendingLog>> PendingLogDao::getPendingLogs() { co_return getPendingLogsNow(); }

QCoro::Task<int> PendingLogDao::updateRetryInfo(std::int64_t id, std::int64_t retryCount) {
  co_return updateRetryInfoNow(id, retryCount);
}

QCoro::Task<int> PendingLogDao::deleteLogs(std::vector<std::int64_t> ids) { co_return deleteLogsNow(ids); }

}  // namespace zorva::db
