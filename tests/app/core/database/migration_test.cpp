/*
 * Checks the upgrade of older files to schema version 4. writeFixture builds the old file over a
 * raw connection, and the first statement through database() then opens it and runs the upgrade,
 * so the fixture has to be complete before database() is used. The tests read back the version
 * stamp, the columns and the rows. Between stages reopen() drops the AppDatabase, so that the file
 * can be inspected or changed directly and the next database() call starts afresh.
 */
#include <algorithm>
#include <cstdio>

#include "database_fixture.h"

namespace zorva::db::test {
namespace {

class Migration : public DatabaseTest {
 protected:
  // Writes a file as an older schema version left it: the full schema of
  // today minus the columns that came later, with a few rows.
  void writeFixture(int version, bool keepDeviceName = false) {
    SQLite::Database raw(filePath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const auto& sql : AppDatabase::createStatements()) raw.exec(sql);
    // The conditions add up: version 1 loses all four later columns, version 2 loses
    // log_attachments and device_name, version 3 loses device_name alone, and version 4 loses
    // none.
    if (version < 2) {
      raw.exec("ALTER TABLE check_ins DROP COLUMN available_watch_opportunities");
      raw.exec("ALTER TABLE check_ins DROP COLUMN next_recovery_at");
    }
    if (version < 3) raw.exec("ALTER TABLE ticket_messages DROP COLUMN log_attachments");
    if (version < 4 && !keepDeviceName) raw.exec("ALTER TABLE devices DROP COLUMN device_name");
    raw.exec(
        "INSERT INTO check_ins (id, beat_percent, current_consecutive_days, latest_coin_balance, "
        "max_consecutive_days, temp_lottery_balance, balance) VALUES (1, '80%', 2, 10, 5, 0, 1)");
    raw.exec(
        "INSERT INTO devices (id, device_identifier, device_type, device_status, os_type, "
        "last_accessed_at) VALUES (1, 'a', 0, 0, 4, 100), (2, 'b', 1, 1, 0, 200)");
    raw.exec(
        "INSERT INTO tickets (id, user_id, issue_type, closed, created_at, updated_at) VALUES "
        "(7, 1, 2, 0, 10, 10)");
    raw.exec(
        "INSERT INTO ticket_messages (id, ticket_id, content, sender_type, created_at) "
        "VALUES (70, 7, 'hi', 0, 10)");
    raw.exec("PRAGMA user_version = " + std::to_string(version));
  }

  std::vector<std::string> columnsOf(const std::string& table) {
    SQLite::Statement s(database().connection(), "SELECT name FROM pragma_table_info(?)");
    s.bind(1, table);
    std::vector<std::string> names;
    while (s.executeStep()) names.push_back(s.getColumn(0).getString());
    return names;
  }

  bool hasColumn(const std::string& table, const std::string& column) {
    auto names = columnsOf(table);
    return std::find(names.begin(), names.end(), column) != names.end();
  }

  // Reads the stamp without AppDatabase, whose opening could upgrade the file and change the very
  // value being checked.
  std::int64_t rawVersion() {
    SQLite::Database raw(filePath(), SQLite::OPEN_READONLY);
    return raw.execAndGet("PRAGMA user_version").getInt64();
  }
};

TEST_F(Migration, VersionOneGainsAllFourColumnsAndKeepsItsRows) {
  writeFixture(1);
  EXPECT_EQ(database().userVersion(), 4);

  const CheckIn checkIn = database().selectSingle(checkInsTable(), SelectOptions());
  EXPECT_EQ(checkIn.availableWatchOpportunities, 3);
  EXPECT_FALSE(checkIn.nextRecoveryAt.has_value());
  EXPECT_EQ(checkIn.beatPercent, "80%");

  const auto messages = database().select(ticketMessagesTable());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].logAttachments.has_value());

  const auto devices = database().select(devicesTable());
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_FALSE(devices[0].deviceName.has_value());
  // Added columns stand at the end of the physical table.
  EXPECT_EQ(columnsOf("devices").back(), "device_name");
}

TEST_F(Migration, VersionThreeGainsOnlyTheDeviceName) {
  writeFixture(3);
  EXPECT_EQ(database().userVersion(), 4);
  EXPECT_TRUE(hasColumn("devices", "device_name"));
  const auto devices = database().select(devicesTable());
  ASSERT_EQ(devices.size(), 2u);
  for (const auto& d : devices) EXPECT_FALSE(d.deviceName.has_value());
  // The fixture for version 3 never altered check_ins, so its physical order still equals the
  // declared one.
  EXPECT_EQ(columnsOf("check_ins"), [] {
    std::vector<std::string> names;
    for (const auto& c : checkInsTable().columns()) names.push_back(c.def.sqlName);
    return names;
  }()) << "check_ins untouched";
}

// A newer build wrote the file: it opens as it is, and its stamp stays so
// that the newer build does not run its own upgrade a second time.
TEST_F(Migration, VersionAboveFourOpensAsItIsAndKeepsItsVersion) {
  writeFixture(4);
  {
    SQLite::Database raw(filePath(), SQLite::OPEN_READWRITE);
    raw.exec("PRAGMA user_version = 5");
  }
  const auto before = columnsOf("devices");
  EXPECT_EQ(database().userVersion(), 5);
  EXPECT_EQ(columnsOf("devices"), before);
  EXPECT_EQ(database().select(devicesTable()).size(), 2u);
  reopen();
  EXPECT_EQ(rawVersion(), 5);
}

// Columns that are already there (the version stamp lags the schema) are not
// added again, whichever step they belong to.
TEST_F(Migration, ColumnsAlreadyPresentAreNotAddedTwice) {
  for (const int version : {1, 2, 3}) {
    SCOPED_TRACE("stamped version " + std::to_string(version));
    // The connection must be gone before the file is deleted, and the file must be deleted because
    // writeFixture inserts fixed ids that would collide with the previous round's rows. In the
    // first round there is no file yet, and the result of remove is ignored.
    reopen();
    std::remove(filePath().c_str());
    writeFixture(4);
    {
      SQLite::Database raw(filePath(), SQLite::OPEN_READWRITE);
      raw.exec("PRAGMA user_version = " + std::to_string(version));
    }
    EXPECT_EQ(database().userVersion(), 4);
    EXPECT_EQ(database().select(devicesTable()).size(), 2u);
    EXPECT_EQ(database().selectSingle(checkInsTable(), SelectOptions()).beatPercent, "80%");
  }
}

TEST_F(Migration, VersionThreeThatAlreadyHasTheDeviceNameUpgrades) {
  // device_name is present though the stamp says 3, so the upgrade must look at the columns and
  // not at the stamp alone; a second ADD COLUMN of the same name would fail.
  writeFixture(3, /*keepDeviceName=*/true);
  EXPECT_EQ(database().userVersion(), 4);
  const auto names = columnsOf("devices");
  EXPECT_EQ(std::count(names.begin(), names.end(), "device_name"), 1);
  EXPECT_EQ(database().select(devicesTable()).size(), 2u);
}

TEST_F(Migration, FailureHalfWayLeavesTheOldVersionAndTheNextStartRetries) {
  // The last step finds no devices table and fails after the earlier steps
  // ran.
  writeFixture(1);
  {
    SQLite::Database raw(filePath(), SQLite::OPEN_READWRITE);
    raw.exec("DROP TABLE devices");
  }
  try {
    database().userVersion();
    FAIL() << "upgrade should fail";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
  }
  // Every later statement of this process fails the same way.
  EXPECT_THROW(database().select(devicesTable()), std::exception);
  // Drops the object that holds the failed opening; a new one is needed for the retry to run.
  reopen();

  EXPECT_EQ(rawVersion(), 1);
  {
    SQLite::Database raw(filePath(), SQLite::OPEN_READWRITE);
    EXPECT_FALSE(raw.tableExists("nothing"));
    SQLite::Statement s(raw, "SELECT COUNT(*) FROM pragma_table_info('check_ins') WHERE name = ?");
    s.bind(1, "available_watch_opportunities");
    s.executeStep();
    EXPECT_EQ(s.getColumn(0).getInt(), 0) << "the earlier steps were rolled back";
    // Rebuilds devices as a version 3 file would have it, today's table without device_name, so
    // that the last step can add the column on the retry.
    raw.exec(devicesTable().createSql());
    raw.exec("ALTER TABLE devices DROP COLUMN device_name");
  }

  EXPECT_EQ(database().userVersion(), 4);
  EXPECT_TRUE(hasColumn("check_ins", "available_watch_opportunities"));
  EXPECT_TRUE(hasColumn("devices", "device_name"));
}

}  // namespace
}  // namespace zorva::db::test
