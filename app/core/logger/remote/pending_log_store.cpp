/*
 * Keeps the pending-log queue in memory, in a map keyed by a growing id, and turns stored rows
 * into upload requests. Nothing here outlives the store object.
 */
#include "core/logger/remote/pending_log_store.h"

#include <QDateTime>

namespace zorva {

std::vector<ClientLogRequest> PendingLogStore::toRequests(const std::vector<PendingLogRow>& rows) {
  std::vector<ClientLogRequest> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(r.request);
  return out;
}

QCoro::Task<qint64> InMemoryPendingLogStore::insertLog(ClientLogRequest request) {
  // Ids start at 1 and are not reused after a delete, so map order stays oldest first.
  const qint64 id = nextId_++;
  rows_[id] = PendingLogRow{id, std::move(request), 0, QDateTime::currentSecsSinceEpoch(), 0};
  co_return id;
}

QCoro::Task<std::vector<PendingLogRow>> InMemoryPendingLogStore::getPendingLogs() {
  std::vector<PendingLogRow> out;
  for (const auto& [id, row] : rows_) {
    // With 25 rows queued, the first 20 are returned and 5 wait until those are deleted.
    if (static_cast<int>(out.size()) == kBatchLimit) break;
    out.push_back(row);
  }
  co_return out;
}

QCoro::Task<int> InMemoryPendingLogStore::updateRetryInfo(qint64 id, int retryCount) {
  auto it = rows_.find(id);
  if (it == rows_.end()) co_return 0;
  it->second.retryCount = retryCount;
  it->second.lastAttemptAt = QDateTime::currentSecsSinceEpoch();
  co_return 1;
}

QCoro::Task<int> InMemoryPendingLogStore::deleteLogs(QList<qint64> ids) {
  int deleted = 0;
  // erase gives 1 or 0, so an unknown or repeated id does not raise the count.
  for (qint64 id : ids) deleted += static_cast<int>(rows_.erase(id));
  co_return deleted;
}

std::vector<PendingLogRow> InMemoryPendingLogStore::rows() const {
  std::vector<PendingLogRow> out;
  for (const auto& [id, row] : rows_) out.push_back(row);
  return out;
}

}  // namespace zorva
