#pragma once

#include <memory>

#include "core/logger/remote/pending_log_store.h"

namespace zorva {
namespace db {
class AppDatabase;
}

// The upload queue kept in the `pending_logs` table, so warnings survive a
// restart until they are uploaded.
class DatabasePendingLogStore : public PendingLogStore {
 public:
  explicit DatabasePendingLogStore(std::shared_ptr<db::AppDatabase> database) : database_(std::move(database)) {}

  QCoro::Task<qint64> insertLog(ClientLogRequest request) override;
  QCoro::Task<std::vector<PendingLogRow>> getPendingLogs() override;
  QCoro::Task<int> updateRetryInfo(qint64 id, int retryCount) override;
  QCoro::Task<int> deleteLogs(QList<qint64> ids) override;

 private:
  std::shared_ptr<db::AppDatabase> database_;
};

}  // namespace zorva
