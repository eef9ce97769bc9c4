/*
 * Damages the database file on disk in several ways and checks that opening it moves the bad file
 * aside and starts an empty database. The tests write raw bytes to the fixture's path, then use
 * the database again and look at row counts and at the names of the files set aside. Those names
 * carry the fixture clock's time, so they can be compared exactly.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "database_fixture.h"
#include "recording_logs.h"

namespace zorva::db::test {
namespace {

using DamagedFile = DatabaseTest;

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ReadWrite creates a missing file and does not truncate an existing one, so bytes before the
// offset and after the written range survive. A failed ASSERT leaves only this helper, not the
// calling test.
void writeAll(const QString& path, const QByteArray& bytes, qint64 at = 0) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(at));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray randomBytes(int n, quint32 seed) {
  QRandomGenerator rng(seed);
  QByteArray out(n, '\0');
  for (auto& c : out) c = static_cast<char>(rng.bounded(256));
  return out;
}

void addRow(Database& db, const std::string& key) {
  db.execute("INSERT INTO pagination_metadata (data_type, has_next, first_page_size) VALUES (?, 0, 10)",
             {key});
}

QStringList asideFiles(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList({"*.corrupt-*"}, QDir::Files, QDir::Name);
}

TEST_F(DamagedFile, FileThatIsNotADatabaseIsKeptAsideAndReplaced) {
  const QString path = QString::fromStdString(filePath());
  const QByteArray garbage = randomBytes(8192, 7);
  writeAll(path, garbage);
  auto logs = std::make_shared<zorva::test::RecordingLogs>();
  Logger::setPrinter(logs, LogLevel::all);

  EXPECT_EQ(database().userVersion(), AppDatabase::schemaVersion);
  EXPECT_EQ(count("users"), 0);
  addRow(database(), "k");
  // The printer is global, so it is taken out again before the checks; logs still holds the
  // recorded lines.
  Logger::setPrinter(nullptr, LogLevel::all);

  // Named after the fake clock's time, in UTC; the bytes are untouched.
  const QStringList aside = asideFiles(dir);
  ASSERT_EQ(aside, QStringList{QStringLiteral("qelt_client.sqlite.corrupt-20241224-002640")});
  EXPECT_EQ(readAll(dir.filePath(aside.front())), garbage);
  EXPECT_EQ(logs->count("moved aside", LogLevel::warning), 1) << logs->all().toStdString();

  reopen();
  EXPECT_EQ(count("pagination_metadata"), 1);
  EXPECT_EQ(asideFiles(dir).size(), 1);
}

TEST_F(DamagedFile, DamagedPagesBehindAValidHeaderAreCaught) {
  {
    auto& db = database();
    db.transaction([&] {
      for (int i = 0; i < 400; ++i) addRow(db, std::to_string(i) + std::string(200, 'x'));
    });
    // The checkpoint moves the rows from the WAL into the main file, where the damage is done. 400
    // keys of over 200 bytes make more than 80,000 bytes, enough for the 65,536 required below.
    db.connection().exec("PRAGMA wal_checkpoint(TRUNCATE);");
  }
  reopen();
  const QString path = QString::fromStdString(filePath());
  const qint64 size = QFileInfo(path).size();
  ASSERT_GT(size, 16 * 4096);
  // The header stays whole, so SQLite opens the file; the tree pages do not.
  writeAll(path, randomBytes(static_cast<int>(size - 4096), 11), 4096);

  EXPECT_EQ(count("pagination_metadata"), 0);
  EXPECT_EQ(asideFiles(dir).size(), 1);
}

TEST_F(DamagedFile, HealthyFileAndSecondDamageInTheSameSecond) {
  addRow(database(), "k");
  reopen();
  EXPECT_EQ(count("pagination_metadata"), 1);
  EXPECT_TRUE(asideFiles(dir).isEmpty());

  // Two damaged files at one clock time: the second keeps a name of its own.
  const QString path = QString::fromStdString(filePath());
  for (quint32 seed : {1u, 2u}) {
    reopen();
    // A WAL left from the previous database could be applied to the new file, so both companions
    // go with it.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile::remove(path);
    writeAll(path, randomBytes(4096, seed));
    EXPECT_EQ(count("pagination_metadata"), 0);
  }
  EXPECT_EQ(asideFiles(dir), (QStringList{"qelt_client.sqlite.corrupt-20241224-002640",
                                          "qelt_client.sqlite.corrupt-20241224-002640-2"}));
}

}  // namespace
}  // namespace zorva::db::test
