/*
 * Checks what a newly created file looks like: its tables and their order, the exact CREATE and
 * ALTER texts, the journal settings, and the permissions of files and folders. Definition texts
 * are compared as the descriptors generate them and, for devices, also as SQLite stores them,
 * which masterRows reads from sqlite_master. AppDatabase opens its file on the first statement
 * rather than on construction, so the tests run a statement before they expect anything on disk. A
 * failed opening is remembered and reported again by later statements.
 */
#include <sys/stat.h>

#include <QFileInfo>

#include "core/database/pagination_metadata_dao.h"
#include "database_fixture.h"

namespace zorva::db::test {
namespace {

using Schema = DatabaseTest;

// Returns the name and SQL of the tables in creation order, after checking that nothing else was
// defined. SQLite's automatic indexes have a null sql column, which is how the first query leaves
// them out.
std::vector<std::pair<std::string, std::string>> masterRows(AppDatabase& db) {
  // Only SQLite's own index of the text key of pagination_metadata may
  // stand beside the tables: no index, trigger or view of ours.
  SQLite::Statement own(db.connection(),
                        "SELECT COUNT(*) FROM sqlite_master WHERE type != 'table' AND sql IS NOT NULL");
  own.executeStep();
  EXPECT_EQ(own.getColumn(0).getInt(), 0);
  SQLite::Statement s(db.connection(),
                      "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  std::vector<std::pair<std::string, std::string>> rows;
  while (s.executeStep()) rows.emplace_back(s.getColumn(0).getString(), s.getColumn(1).getString());
  return rows;
}

TEST_F(Schema, NewFileOpensOnFirstStatementWithSixteenTablesAtVersionFour) {
  // None of the folders a, b and c exists yet, so opening has to create them.
  const std::string nested = dir.filePath("a/b/c/qelt_client.sqlite").toStdString();
  AppDatabase db(nested, clock);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(nested))) << "construction touches no file";

  EXPECT_EQ(db.userVersion(), 4);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(nested)));

  std::vector<std::string> names;
  for (const auto& [name, sql] : masterRows(db)) {
    // SQLite adds sqlite_sequence by itself for AUTOINCREMENT tables such as pending_logs, so it
    // is not in the expected list.
    if (name != "sqlite_sequence") names.push_back(name);
  }
  // The comparison covers order too, so tableNames() has to list the tables as they are created.
  EXPECT_EQ(names, AppDatabase::tableNames());
  EXPECT_EQ(names.size(), 16u);
}

// Gives the permission bits, with setuid, setgid and sticky included in the mask so that an extra
// one would show as a difference. A failed stat gives -1, which matches no expected mode.
int modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// The file holds the signed-in user's data: no other user of the machine may
// read it, nor the journal files SQLite puts beside it.
TEST_F(Schema, FileAndItsFoldersAreTheUsersAlone) {
  const QString folder = dir.filePath("a/b");
  const QString file = folder + "/qelt_client.sqlite";
  AppDatabase db(file.toStdString(), clock);
  // A write is needed first: it opens the file and brings about the -wal and -shm files examined
  // below.
  db.paginationMetadataDao().saveMetadataNow("notifications", true);
  EXPECT_EQ(modeOf(dir.filePath("a")), 0700);
  EXPECT_EQ(modeOf(folder), 0700);
  EXPECT_EQ(modeOf(file), 0600);
  // Written ahead: commits go to the log, synced at checkpoints.
  EXPECT_EQ(db.connection().execAndGet("PRAGMA journal_mode").getString(), "wal");
  EXPECT_EQ(db.connection().execAndGet("PRAGMA synchronous").getInt(), 1) << "NORMAL";
  for (const char* suffix : {"-wal", "-shm"}) EXPECT_EQ(modeOf(file + suffix), 0600) << suffix;

  // A file an earlier build left readable by others is narrowed on open.
  const QString older = dir.filePath("older.sqlite");
  { SQLite::Database raw(older.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE); }
  ::chmod(QFile::encodeName(older).constData(), 0644);
  AppDatabase reopened(older.toStdString(), clock);
  // This statement is what opens the file, so it must come before the mode check. The older file
  // starts without tables and must still end up at version 4.
  EXPECT_EQ(reopened.userVersion(), 4);
  EXPECT_EQ(modeOf(older), 0600);
}

TEST_F(Schema, DevicesDefinitionIsByteIdenticalToTheStoredForm) {
  const std::string expected =
      "CREATE TABLE IF NOT EXISTS \"devices\" (\"id\" INTEGER NOT NULL, \"device_identifier\" TEXT "
      "NOT NULL, \"device_type\" INTEGER NOT NULL, \"device_status\" INTEGER NOT NULL, "
      "\"os_type\" INTEGER NOT NULL, \"device_model\" TEXT NULL, \"device_name\" TEXT NULL, "
      "\"binded_at\" INTEGER NULL, \"last_accessed_at\" INTEGER NOT NULL, \"created_at\" INTEGER "
      "NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), \"updated_at\" "
      "INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY "
      "(\"id\"));";
  EXPECT_EQ(devicesTable().createSql(), expected);

  // SQLite keeps the statement without "IF NOT EXISTS" and the semicolon.
  std::string stored;
  for (const auto& [name, sql] : masterRows(database()))
    if (name == "devices") stored = sql;
  std::string plain = expected;
  // 14 is the length of "IF NOT EXISTS " with its trailing space.
  plain.erase(plain.find("IF NOT EXISTS "), 14);
  plain.pop_back();
  EXPECT_EQ(stored, plain);
}

TEST_F(Schema, DefinitionTextsOfKeysDefaultsChecksAndReferences) {
  struct Case {
    std::string actual;
    std::string expected;
    // Set where the expected text stops in the middle of a definition; then only that many leading
    // characters are compared.
    bool prefixOnly = false;
  };
  const Case cases[] = {
      {pendingLogsTable().createSql(),
       "CREATE TABLE IF NOT EXISTS \"pending_logs\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
       "AUTOINCREMENT, \"client_timestamp_ms\" INTEGER NOT NULL, \"device_identifier\" TEXT NOT "
       "NULL, \"level\" INTEGER NOT NULL, \"log_type\" INTEGER NOT NULL, \"message\" TEXT NOT NULL, "
       "\"os_info\" TEXT NULL, \"trace_id\" TEXT NULL, \"user_id\" INTEGER NULL, \"retry_count\" "
       "INTEGER NOT NULL DEFAULT 0, \"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', "
       "CURRENT_TIMESTAMP) AS INTEGER)), \"last_attempt_at\" INTEGER NULL);"},
      {paginationMetadataTable().createSql(),
       "CREATE TABLE IF NOT EXISTS \"pagination_metadata\" (\"data_type\" TEXT NOT NULL, "
       "\"has_next\" INTEGER NOT NULL CHECK (\"has_next\" IN (0, 1)), \"first_page_size\" INTEGER "
       "NOT NULL, \"updated_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) "
       "AS INTEGER)), PRIMARY KEY (\"data_type\"));"},
      {rulesTable().createSql(),
       "CREATE TABLE IF NOT EXISTS \"rules\" (\"id\" INTEGER NOT NULL, \"group_id\" INTEGER "
       "REFERENCES rule_groups(id) ON DELETE CASCADE NOT NULL, \"name\" TEXT NOT NULL, ",
       true},
      {referralStatsTable().createSql(),
       "CREATE TABLE IF NOT EXISTS \"referral_stats\" (\"id\" INTEGER NOT NULL DEFAULT 1, "
       "\"total_count\" INTEGER NOT NULL, \"total_months\" INTEGER NOT NULL, \"updated_at\" INTEGER "
       "NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY "
       "(\"id\"));"},
      {checkInsTable().addColumnSql("available_watch_opportunities"),
       "ALTER TABLE \"check_ins\" ADD COLUMN \"available_watch_opportunities\" INTEGER NOT NULL "
       "DEFAULT 3;"},
      {ticketMessagesTable().createSql(),
       "CREATE TABLE IF NOT EXISTS \"ticket_messages\" (\"id\" INTEGER NOT NULL, \"ticket_id\" "
       "INTEGER REFERENCES tickets(id) ON DELETE CASCADE NOT NULL, \"content\" TEXT NOT NULL, ",
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.prefixOnly ? c.actual.substr(0, c.expected.size()) : c.actual, c.expected);
  }
  EXPECT_NE(transactionsTable().createSql().find(
                "\"is_subscription\" INTEGER NOT NULL CHECK (\"is_subscription\" IN (0, 1))"),
            std::string::npos);
  // The searched text includes the parenthesis and quote of the separate clause, so an inline
  // PRIMARY KEY AUTOINCREMENT does not match it.
  EXPECT_EQ(referralsTable().createSql().find("PRIMARY KEY (\""), std::string::npos)
      << "an autoincrement key has no separate key clause";
}

TEST_F(Schema, OpeningFailureIsKeptForEveryLaterStatement) {
  // A folder where the file should be cannot be opened as a database.
  QDir(dir.path()).mkpath("qelt_client.sqlite");
  // The first statement tries to open the file and fails. The SELECT 1 after it needs no table, so
  // its error comes from the opening and not from the query.
  EXPECT_ANY_THROW(database().userVersion());
  try {
    database().execute("SELECT 1");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("unable to open"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zorva::db::test
