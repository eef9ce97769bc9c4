#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <map>
#include <vector>

#include "core/logger/remote/client_log_request.h"

namespace zorva {

struct PendingLogRow {
  qint64 id = 0;
  ClientLogRequest request;
  int retryCount = 0;
  qint64 createdAt = 0;      // Unix seconds
  qint64 lastAttemptAt = 0;  // Unix seconds, 0 before any failed attempt
};

// The queue of log records waiting for upload: what the remote log printer
// needs of the pending-logs table.
class PendingLogStore {
 public:
  static constexpr int kBatchLimit = 20;
  virtual ~PendingLogStore() = default;
  virtual QCoro::Task<qint64> insertLog(ClientLogRequest request) = 0;
  // At most 20 rows, oldest first.
  virtual QCoro::Task<std::vector<PendingLogRow>> getPendingLogs() = 0;
  virtual QCoro::Task<int> updateRetryInfo(qint64 id, int retryCount) = 0;
  // An empty list deletes nothing.
  virtual QCoro::Task<int> deleteLogs(QList<qint64> ids) = 0;

  static std::vector<ClientLogRequest> toRequests(const std::vector<PendingLogRow>& rows);
};

// Until the database is in place, and for tests.
class InMemoryPendingLogStore : public PendingLogStore {
 public:
  QCoro::Task<qint64> insertLog(ClientLogRequest request) override;
  QCoro::Task<std::vector<PendingLogRow>> getPendingLogs() override;
  QCoro::Task<int> updateRetryInfo(qint64 id, int retryCount) override;
  QCoro::Task<int> deleteLogs(QList<qint64> ids) override;

  std::vector<PendingLogRow> rows() const;

 private:
  qint64 nextId_ = 1;
  std::map<qint64, PendingLogRow> rows_;  // id order is insertion order
};

}  // namespace zorva
