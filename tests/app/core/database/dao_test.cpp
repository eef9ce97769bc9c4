/*
 * Runs the DAOs for queued logs and pagination metadata against a real database file, then the
 * provider that opens that file. The DAO tests use the fixture's database and its settable clock,
 * and drop to raw SQL where the typed interface cannot set up or show a state. runTask drives the
 * asynchronous DAO methods to their result, while the Now variants are called directly. The
 * provider tests build their own container and temporary folder instead of using the fixture.
 */
#include <QDir>
#include <QFileInfo>

#include "core/database/app_database_provider.h"
#include "core/database/pagination_metadata_dao.h"
#include "core/database/pending_log_dao.h"
#include "database_fixture.h"
#include "run_task.h"

namespace zorva::db::test {
namespace {

using zorva::test::runTask;
using PendingLogs = DatabaseTest;
using Pagination = DatabaseTest;

PendingLogsCompanion required(const std::string& message) {
  return PendingLogsCompanion::insert(1'700'000'000'123, "device-1", Level::warn, LogType::app, message);
}

TEST_F(PendingLogs, InsertWithOnlyRequiredValuesTakesTheDefaults) {
  auto dao = database().pendingLogDao();
  // The default creation time is bracketed by the system time, not the fixture's clock. Both
  // bounds are whole seconds because the stored value has no milliseconds.
  const std::int64_t before = QDateTime::currentSecsSinceEpoch();
  const std::int64_t id = runTask(dao.insertLog(required("boom")));
  const auto rows = runTask(dao.getPendingLogs());
  ASSERT_EQ(rows.size(), 1u);
  const PendingLog& row = rows[0];
  EXPECT_EQ(row.id, id);
  EXPECT_EQ(row.level, Level::warn);
  EXPECT_EQ(row.logType, LogType::app);
  EXPECT_FALSE(row.osInfo || row.traceId || row.userId || row.lastAttemptAt);
  EXPECT_EQ(row.retryCount, 0);
  EXPECT_GE(row.createdAt.toSecsSinceEpoch(), before);
  EXPECT_LE(row.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
  EXPECT_EQ(row.createdAt.time().msec(), 0);
  EXPECT_EQ(database().connection().execAndGet("SELECT level FROM pending_logs").getInt(), 2);
  EXPECT_EQ(row.toJson()["level"], 2);
}

TEST_F(PendingLogs, OldestTwentyRetryBookkeepingAndDelete) {
  auto& db = database();
  auto dao = db.pendingLogDao();
  // Queue 25 rows with distinct creation times, newest first.
  for (int i = 0; i < 25; ++i) {
    const std::int64_t id = dao.insertLogNow(required("m" + std::to_string(i)));
    // Creation times run against the ids: m0 gets 1000 and m24 gets 976. The batch of 20 therefore
    // runs from m24 to m5 and leaves m0 to m4, which ordering by id would not give.
    db.execute("UPDATE pending_logs SET created_at = ? WHERE id = ?", {std::int64_t{1000 - i}, id});
  }
  const auto batch = runTask(dao.getPendingLogs());
  ASSERT_EQ(batch.size(), 20u);
  EXPECT_EQ(batch.front().message, "m24");
  EXPECT_EQ(batch.back().message, "m5");

  EXPECT_EQ(runTask(dao.updateRetryInfo(batch[0].id, 3)), 1);
  EXPECT_EQ(runTask(dao.updateRetryInfo(9999, 3)), 0);
  const PendingLog retried =
      db.selectSingle(pendingLogsTable(), SelectOptions::filtered({"id = ?", {batch[0].id}}));
  EXPECT_EQ(retried.retryCount, 3);
  // The column holds whole seconds, so the clock's time goes through the same rounding before it
  // is compared.
  EXPECT_EQ(retried.lastAttemptAt, fromUnixSeconds(toUnixSeconds(clock.now())));
  EXPECT_EQ(retried.message, batch[0].message) << "only the bookkeeping changed";

  std::vector<std::int64_t> ids;
  for (const auto& row : batch) ids.push_back(row.id);
  // An empty id list deletes nothing; it does not mean every row.
  EXPECT_EQ(runTask(dao.deleteLogs({})), 0);
  EXPECT_EQ(runTask(dao.deleteLogs(ids)), 20);
  EXPECT_EQ(count("pending_logs"), 5);

  // Ids keep growing after everything was deleted.
  std::vector<std::int64_t> rest;
  for (const auto& row : dao.getPendingLogsNow()) rest.push_back(row.id);
  dao.deleteLogsNow(rest);
  // Ids 1 to 25 were used, so the next is 26. An SQLite table without AUTOINCREMENT would start
  // again at 1 once emptied.
  EXPECT_EQ(dao.insertLogNow(required("again")), 26);
}

TEST_F(PendingLogs, OptionalValuesOfTheInsertFormAreWrittenWhenGiven) {
  auto dao = database().pendingLogDao();
  dao.insertLogNow(PendingLogsCompanion::insert(1, "d", Level::error, LogType::app, "m",
                                                std::optional<std::string>("Windows 11"),
                                                std::optional<std::string>(), std::int64_t{42}));
  const PendingLog row = dao.getPendingLogsNow().at(0);
  EXPECT_EQ(row.osInfo, "Windows 11");
  EXPECT_FALSE(row.traceId);
  EXPECT_EQ(row.userId, 42);
  EXPECT_EQ(row.level, Level::error);
}

TEST_F(PendingLogs, RowWithOutOfRangeLevelFailsTheRead) {
  auto& db = database();
  // Raw SQL stores a level number that the typed insert form has no value for. The read throws
  // instead of skipping the row or substituting a level.
  db.execute(
      "INSERT INTO pending_logs (client_timestamp_ms, device_identifier, level, log_type, "
      "message) VALUES (1, 'd', 3, 0, 'm')");
  EXPECT_THROW(runTask(db.pendingLogDao().getPendingLogs()), RangeError);
}

TEST_F(Pagination, SaveIsAnUpsertAndAgeComesFromTheClock) {
  auto dao = database().paginationMetadataDao();
  runTask(dao.saveMetadata("notifications", true));
  EXPECT_TRUE(runTask(dao.getHasNext("notifications")));
  EXPECT_LT(runTask(dao.getCacheAge("notifications")), std::chrono::seconds(1));

  clock.advance(std::chrono::minutes(5));
  runTask(dao.saveMetadata("notifications", false));
  EXPECT_EQ(count("pagination_metadata"), 1);
  EXPECT_FALSE(runTask(dao.getHasNext("notifications")));
  const auto row = database().selectSingle(paginationMetadataTable(), SelectOptions());
  EXPECT_EQ(row.firstPageSize, 50);
  EXPECT_EQ(row.updatedAt, fromUnixSeconds(toUnixSeconds(clock.now())));

  clock.advance(std::chrono::hours(6));
  // The saved time lost its fraction of a second, so the age may exceed six hours by less than one
  // second.
  const auto age = runTask(dao.getCacheAge("notifications"));
  EXPECT_GE(age, std::chrono::hours(6));
  EXPECT_LT(age, std::chrono::hours(6) + std::chrono::seconds(1));

  // The clock set back gives a negative age, which counts as fresh.
  clock.setNow(clock.now().addSecs(-7 * 3600));
  // The clock stood six hours after the last save, so going back seven puts it about one hour
  // before it.
  const auto back = runTask(dao.getCacheAge("notifications"));
  EXPECT_LT(back.count(), 0);
  EXPECT_TRUE(PaginationMetadataDao::isFresh(back));
}

TEST_F(Pagination, FreshnessThresholdIsSixHoursInclusive) {
  using std::chrono::microseconds;
  // 6 x 3600 x 1,000,000 is 21,600,000,000 microseconds; a single microsecond more is stale.
  EXPECT_TRUE(PaginationMetadataDao::isFresh(microseconds(21'600'000'000)));
  EXPECT_FALSE(PaginationMetadataDao::isFresh(microseconds(21'600'000'001)));
}

TEST_F(Pagination, MissingKeyFails) {
  auto dao = database().paginationMetadataDao();
  try {
    runTask(dao.getHasNext("referrals"));
    FAIL();
  } catch (const StateError& e) {
    EXPECT_STREQ(e.what(),
                 "Pagination metadata not found for dataType: referrals. This indicates data "
                 "inconsistency between cache and metadata.");
  }
  EXPECT_THROW(runTask(dao.getCacheAge("referrals")), StateError);
  runTask(dao.saveMetadata("referrals", true));
  // Clearing the user data removes the metadata as well, so a key that was just saved fails like
  // one never written.
  runTask(database().clearAllUserData());
  EXPECT_THROW(runTask(dao.getHasNext("referrals")), StateError);
}

TEST(AppDatabaseProvider, OneDatabaseOverTheProvidedPath) {
  QTemporaryDir dir;
  // The support folder does not exist yet, so opening the database has to create it.
  const QString path = dir.filePath("support/qelt_client.sqlite");
  ProviderContainer container({databaseFilePathProvider.overrideWithValue(path)});
  auto db = container.read(appDatabaseProvider);
  EXPECT_EQ(db, container.read(appDatabaseProvider));
  EXPECT_EQ(db->path(), path.toStdString());
  // This statement uses the database, so the check that the file exists has to stay below it.
  EXPECT_EQ(db->userVersion(), 4);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(appDatabaseProvider.name(), "appDatabaseProvider");
}

// No folder known: the first statement and every later one fail with the
// same error, and no file lands in the working directory.
TEST(AppDatabaseProvider, WithoutAFolderEveryStatementFailsAndNothingIsWritten) {
  // An empty folder gives an empty path, not a bare file name, which would resolve against the
  // working directory.
  EXPECT_EQ(databaseFileIn("/data/zorva"), "/data/zorva/qelt_client.sqlite");
  EXPECT_EQ(databaseFileIn(""), "");
  // An empty temporary working directory makes any stray file visible at the end.
  QTemporaryDir cwd;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(cwd.path()));
  ProviderContainer container(
      {databaseFilePathProvider.overrideWith([](Ref) { return databaseFileIn(""); })});
  auto db = container.read(appDatabaseProvider);
  for (int statement = 0; statement < 2; ++statement) {
    try {
      db->userVersion();
      // ADD_FAILURE does not return from the test, so the working directory is still restored
      // below.
      ADD_FAILURE() << "opened without a folder";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "the database folder could not be determined");
    }
  }
  EXPECT_TRUE(QDir(cwd.path()).isEmpty());
  // Restored before cwd is destroyed, since its folder is deleted then and later tests would be
  // left in a missing directory.
  QDir::setCurrent(before);
}

}  // namespace
}  // namespace zorva::db::test
