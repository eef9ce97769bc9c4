#include "core/logger/remote/database_pending_log_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;

ClientLogRequest record(qint64 ms, const QString& message, std::optional<qint64> userId) {
  ClientLogRequest r;
  r.clientTimestampMs = ms;
  r.deviceIdentifier = "device-1";
  r.level = Level::warn;
  r.logType = LogType::core;
  r.message = message;
  r.traceId = "trace-" + message;
  r.userId = userId;
  return r;
}

TEST(DatabasePendingLogStoreTest, QueueSurvivesInTheTableWithEveryField) {
  QTemporaryDir dir;
  auto database = std::make_shared<db::AppDatabase>(dir.filePath("qelt_client.sqlite").toStdString());
  DatabasePendingLogStore store(database);
  const auto first = runTask(store.insertLog(record(1000, "a", 7)));
  runTask(store.insertLog(record(2000, "b", std::nullopt)));

  // A second store over the same file sees the same rows: nothing lives in memory.
  DatabasePendingLogStore reopened(database);
  auto rows = runTask(reopened.getPendingLogs());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].request, record(1000, "a", 7));
  EXPECT_EQ(rows[1].request, record(2000, "b", std::nullopt));
  EXPECT_EQ(rows[0].retryCount, 0);

  EXPECT_EQ(runTask(store.updateRetryInfo(first, 3)), 1);
  EXPECT_EQ(runTask(store.getPendingLogs())[0].retryCount, 3);
  EXPECT_GT(runTask(store.getPendingLogs())[0].lastAttemptAt, 0);

  EXPECT_EQ(runTask(store.deleteLogs({})), 0);
  EXPECT_EQ(runTask(store.deleteLogs({first})), 1);
  EXPECT_EQ(runTask(store.getPendingLogs()).size(), 1u);
}

}  // namespace
}  // namespace zorva
