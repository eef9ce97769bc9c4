/*
 * Adapts the database's pending-log DAO to the store interface, converting between Qt and standard
 * types on the way in and out. The methods have no co_await, so each finishes its database call
 * before the caller gets the task back, and a DAO exception surfaces when that task is awaited.
 */
#include "core/logger/remote/database_pending_log_store.h"

#include "core/database/app_database.h"
#include "core/database/pending_log_dao.h"

namespace zorva {
namespace {

std::optional<std::string> toStd(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  return s->toStdString();
}

std::optional<QString> toQt(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}

// Both enumerations list their values in the same order; the table stores the index.
template <typename To, typename From>
To sameIndex(From v) {
  // Goes by position, not by name: warn, third in Level, becomes the third db::Level. Reordering
  // one side alone would silently change the meaning of rows.
  return static_cast<To>(static_cast<int>(v));
}

PendingLogRow toRow(const db::PendingLog& log) {
  PendingLogRow row;
  row.id = log.id;
  row.retryCount = static_cast<int>(log.retryCount);
  row.createdAt = log.createdAt.toSecsSinceEpoch();
  // A missing attempt time becomes 0, the row's mark for never attempted.
  row.lastAttemptAt = log.lastAttemptAt ? log.lastAttemptAt->toSecsSinceEpoch() : 0;
  auto& r = row.request;
  r.clientTimestampMs = log.clientTimestampMs;
  r.deviceIdentifier = QString::fromStdString(log.deviceIdentifier);
  r.level = sameIndex<Level>(log.level);
  r.logType = sameIndex<LogType>(log.logType);
  r.message = QString::fromStdString(log.message);
  r.osInfo = toQt(log.osInfo);
  r.traceId = toQt(log.traceId);
  r.userId = log.userId;
  return row;
}

}  // namespace

QCoro::Task<qint64> DatabasePendingLogStore::insertLog(ClientLogRequest request) {
  // No id, retry count or creation time is passed; toRow later reads them from the stored row.
  auto row = db::PendingLogsCompanion::insert(
      request.clientTimestampMs, request.deviceIdentifier.toStdString(), sameIndex<db::Level>(request.level),
      sameIndex<db::LogType>(request.logType), request.message.toStdString(), toStd(request.osInfo),
      toStd(request.traceId), request.userId);
  co_return database_->pendingLogDao().insertLogNow(row);
}

QCoro::Task<std::vector<PendingLogRow>> DatabasePendingLogStore::getPendingLogs() {
  std::vector<PendingLogRow> rows;
  for (const auto& log : database_->pendingLogDao().getPendingLogsNow()) rows.push_back(toRow(log));
  co_return rows;
}

QCoro::Task<int> DatabasePendingLogStore::updateRetryInfo(qint64 id, int retryCount) {
  co_return database_->pendingLogDao().updateRetryInfoNow(id, retryCount);
}

QCoro::Task<int> DatabasePendingLogStore::deleteLogs(QList<qint64> ids) {
  // qint64 and std::int64_t may be different types on some platforms, so the ids are copied
  // element by element.
  std::vector<std::int64_t> list(ids.begin(), ids.end());
  co_return database_->pendingLogDao().deleteLogsNow(list);
}

}  // namespace zorva
