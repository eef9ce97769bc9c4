/*
 * Checks when a watched query runs again and what its listener receives. A watch names its tables
 * and a query: it emits once on listening and again after each commit that touched one of those
 * tables. The recorder collects row counts and errors in order, so a test can compare the full
 * sequence of emissions. Emissions arrive before the writing call returns, which is why most
 * checks follow a write directly.
 */
#include "core/database/pagination_metadata_dao.h"
#include "database_fixture.h"
#include "run_task.h"

namespace zorva::db::test {
namespace {

using Watch = DatabaseTest;

PendingLogsCompanion log(const std::string& message) {
  PendingLogsCompanion c;
  c.clientTimestampMs = std::int64_t{1};
  c.deviceIdentifier = std::string("dev");
  c.level = Level::warn;
  c.logType = LogType::app;
  c.message = message;
  return c;
}

// Both callbacks write into this object by reference, so it must stay alive and in place while the
// subscription is active.
struct Recorder {
  std::vector<std::size_t> sizes;
  int errors = 0;
  Subscription subscription;
};

void record(Recorder& r, Database& db) {
  auto stream =
      db.watch<std::size_t>({"pending_logs"}, [&db] { return db.select(pendingLogsTable()).size(); });
  r.subscription = stream.listen([&r](const std::size_t& n) { r.sizes.push_back(n); },
                                 [&r](std::exception_ptr) { ++r.errors; });
}

TEST_F(Watch, EmitsAtOnceThenOncePerCommitThatTouchedItsTables) {
  auto& db = database();
  Recorder r;
  record(r, db);
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0}));

  db.insert(pendingLogsTable(), log("a"));  // its own commit
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0, 1}));

  db.transaction([&] {
    db.insert(pendingLogsTable(), log("b"));
    db.transaction([&] { db.insert(pendingLogsTable(), log("c")); });  // joins the outer one
    db.insert(pendingLogsTable(), log("d"));
    EXPECT_EQ(r.sizes.size(), 2u) << "nothing inside the transaction";
  });
  // The outer commit brings one emission for three inserts: the count goes from 1 straight to 4,
  // with no 2 or 3 in between.
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0, 1, 4}));

  // Another table's commit does not re-run the query.
  PaginationMetadataDao(db).saveMetadataNow("referrals", true);
  EXPECT_EQ(r.sizes.size(), 3u);

  // Deleting all rows is reported too.
  db.deleteWhere(pendingLogsTable());
  EXPECT_EQ(r.sizes.back(), 0u);

  // The sequence so far is 0, 1, 4, 0. After cancelling, a further insert must leave it at four
  // entries.
  r.subscription.cancel();
  db.insert(pendingLogsTable(), log("e"));
  EXPECT_EQ(r.sizes.size(), 4u);
}

TEST_F(Watch, RolledBackTransactionEmitsNothing) {
  auto& db = database();
  Recorder r;
  record(r, db);
  EXPECT_THROW(db.transaction([&] {
    db.insert(pendingLogsTable(), log("a"));
    db.transaction([&] {
      db.insert(pendingLogsTable(), log("b"));
      // Nothing catches this inside the outer callback, so it passes through both levels, and the
      // row "a" written before the inner call is lost too.
      throw std::runtime_error("inner failure");
    });
  }),
               std::runtime_error);
  EXPECT_EQ(count("pending_logs"), 0) << "the inner failure rolled back the outer transaction";
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0}));

  // A failing plain statement emits nothing either.
  auto bad = log("x");
  // An unset value leaves the required level out of the insert, so SQLite rejects the statement.
  bad.level = Value<Level>();
  EXPECT_THROW(db.insert(pendingLogsTable(), bad), SQLite::Exception);
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0}));

  db.insert(pendingLogsTable(), log("ok"));
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{0, 1}));
}

TEST_F(Watch, QueryErrorsReachTheListenerAndFirstWorks) {
  auto& db = database();
  EXPECT_EQ(zorva::test::runTask(db.watch<std::size_t>({"pending_logs"},
                                                       [&db] { return db.select(pendingLogsTable()).size(); })
                                     .first()),
            0u);

  Recorder r;
  record(r, db);
  // The raw insert bypasses the typed companion and succeeds, but level 9 matches no enum value,
  // so the query fails while reading the row. The failure goes to the error callback, and the
  // sizes keep only the first entry.
  db.execute(
      "INSERT INTO pending_logs (client_timestamp_ms, device_identifier, level, log_type, "
      "message) VALUES (1, 'd', 9, 0, 'bad level')");
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.sizes.size(), 1u);
}

TEST_F(Watch, WipeEmitsOnceForEveryWatchedTable) {
  auto& db = database();
  db.insert(pendingLogsTable(), log("a"));
  Recorder r;
  record(r, db);
  int devices = 0;
  // The query ignores the table and returns a constant, so the counter measures emissions rather
  // than changes in the data. It ends at 2, one on listening and one from the wipe, although the
  // devices table was empty all along.
  auto sub = db.watch<int>({"devices"}, [] { return 0; }).listen([&](const int&) { ++devices; });
  zorva::test::runTask(db.clearAllUserData());
  EXPECT_EQ(r.sizes, (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(devices, 2);
}

}  // namespace
}  // namespace zorva::db::test
