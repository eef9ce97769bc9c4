#include "core/database/database.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <stdexcept>

#include "core/directories/private_files.h"
#include "core/logger/logger.h"
#include "platform/time/clock.h"

namespace zorva::db {

namespace detail {

namespace {
// Enough for every statement text the tables use; texts that vary (a LIMIT
// written out) must not grow the cache without end.
constexpr std::size_t kMaxCachedStatements = 64;
}  // namespace

CachedStatement::CachedStatement(Connection& connection, const std::string& sql)
    : connection_(connection), sql_(sql) {
  auto it = connection_.statements.find(sql_);
  if (it != connection_.statements.end()) {
    statement_ = std::move(it->second);
    connection_.statements.erase(it);
  } else {
    statement_ = std::make_unique<SQLite::Statement>(*connection_.db, sql_);
  }
}

CachedStatement::~CachedStatement() {
  // A statement whose run failed reports that failure again on reset; it is
  // dropped, and the next run prepares afresh.
  if (!connection_.db || statement_->tryReset() != SQLITE_OK) return;
  try {
    statement_->clearBindings();
  } catch (...) {
    return;
  }
  if (connection_.statements.size() >= kMaxCachedStatements)
    connection_.statements.erase(connection_.statements.begin());
  connection_.statements.emplace(std::move(sql_), std::move(statement_));
}

StatementRowReader::StatementRowReader(SQLite::Statement& statement) : statement_(statement) {
  for (int i = 0; i < statement.getColumnCount(); ++i) indexes_[statement.getColumnName(i)] = i;
}

SqlValue StatementRowReader::get(const std::string& name) const {
  auto it = indexes_.find(name);
  if (it == indexes_.end()) return {};
  SQLite::Column column = statement_.getColumn(it->second);
  switch (column.getType()) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(column.getInt64());
    case SQLITE_NULL:
      return {};
    case SQLITE_FLOAT:
      return static_cast<std::int64_t>(column.getDouble());
    default:
      return column.getString();
  }
}

namespace {

bool isFile(const std::string& path) {
  return !path.empty() && path != ":memory:" && path.rfind("file:", 0) != 0;
}

void onUpdate(void* context, int, const char*, const char* table, sqlite3_int64) {
  static_cast<Connection*>(context)->pendingTables.insert(table);
}

int onCommit(void* context) {
  auto* c = static_cast<Connection*>(context);
  c->committedTables.insert(c->pendingTables.begin(), c->pendingTables.end());
  c->pendingTables.clear();
  return 0;
}

void onRollback(void* context) { static_cast<Connection*>(context)->pendingTables.clear(); }

// SQLite reads a file lazily, so a file that is not a database (a partial
// copy, a disk fault) would otherwise fail every statement for as long as it
// stays. A damaged page fails the check or makes it report.
bool isDamaged(SQLite::Database& db) {
  try {
    SQLite::Statement check(db, "PRAGMA quick_check;");
    return !check.executeStep() || check.getColumn(0).getString() != "ok";
  } catch (const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return true;
    throw;
  }
}

// Moves the damaged file (and its write-ahead log and index) aside, never
// deleting it, so it can still be looked at. Returns the new name. The path
// is UTF-8, as SQLite takes it, on every system.
std::string moveAside(const std::string& path, const QDateTime& now) {
  const QString file = QString::fromStdString(path);
  const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = file + ".corrupt-" + stamp;
  for (int n = 2; QFile::exists(target) || QFile::exists(target + "-wal"); ++n)
    target = file + ".corrupt-" + stamp + "-" + QString::number(n);
  if (!QFile::rename(file, target)) throw std::runtime_error("cannot move a damaged database file aside");
  for (const char* companion : {"-wal", "-shm"}) {
    if (QFile::exists(file + companion)) QFile::rename(file + companion, target + companion);
  }
  return target.toStdString();
}

}  // namespace

}  // namespace detail

void bindAll(SQLite::Statement& statement, const std::vector<SqlValue>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    const SqlValue& v = params[i];
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
      statement.bind(index, static_cast<int64_t>(*n));
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      statement.bind(index, *s);
    } else {
      statement.bind(index);
    }
  }
}

Database::Database(std::string path, std::function<void(Database&)> onOpen, Clock* clock)
    : connection_(std::make_shared<detail::Connection>()), clock_(clock ? clock : &Clock::system()) {
  connection_->path = std::move(path);
  connection_->onOpen = std::move(onOpen);
}

Database::~Database() {
  if (connection_->db) {
    sqlite3* handle = connection_->db->getHandle();
    sqlite3_update_hook(handle, nullptr, nullptr);
    sqlite3_commit_hook(handle, nullptr, nullptr);
    sqlite3_rollback_hook(handle, nullptr, nullptr);
  }
}

SQLite::Database& Database::connection() {
  auto& c = *connection_;
  if (c.openFailure) std::rethrow_exception(c.openFailure);
  if (c.db) return *c.db;
  std::string movedTo;
  try {
    // SQLite would take an empty name for a private temporary file: the
    // data would be gone at exit.
    if (c.path.empty()) throw std::runtime_error("the database folder could not be determined");
    if (detail::isFile(c.path)) {
      // The user's data: folders 0700, the file 0600 before SQLite opens it,
      // since SQLite gives its journal files the database file's mode.
      const std::filesystem::path file(c.path);
      if (file.has_parent_path())
        createPrivateDirectories(QString::fromStdString(file.parent_path().string()));
      preparePrivateFile(QString::fromStdString(c.path));
    }
    c.db = std::make_unique<SQLite::Database>(c.path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (detail::isFile(c.path) && detail::isDamaged(*c.db)) {
      c.db.reset();
      movedTo = detail::moveAside(c.path, clock_->now());
      preparePrivateFile(QString::fromStdString(c.path));
      c.db = std::make_unique<SQLite::Database>(c.path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }
    sqlite3* handle = c.db->getHandle();
    sqlite3_update_hook(handle, &detail::onUpdate, &c);
    sqlite3_commit_hook(handle, &detail::onCommit, &c);
    sqlite3_rollback_hook(handle, &detail::onRollback, &c);
    if (detail::isFile(c.path)) {
      // A commit appends its pages to the write-ahead log instead of writing
      // them twice through a rollback journal, and syncs nothing until a
      // checkpoint. A crash of the program loses no commit; a power loss or a
      // crash of the system may undo the commits since the last checkpoint,
      // and leaves the file whole.
      c.db->exec("PRAGMA journal_mode = WAL;");
      c.db->exec("PRAGMA synchronous = NORMAL;");
    }
    c.opening = true;
    if (c.onOpen) c.onOpen(*this);
    c.opening = false;
    // Statements prepared before a schema change keep their old column count.
    c.statements.clear();
    // Schema work announces nothing.
    c.pendingTables.clear();
    c.committedTables.clear();
  } catch (...) {
    c.opening = false;
    c.openFailure = std::current_exception();
    c.statements.clear();
    c.db.reset();
    throw;
  }
  // Only once the fresh file is open: the warning is itself queued in it.
  if (!movedTo.empty()) {
    static const Logger logger(QStringLiteral("Database"));
    logger.warning(QStringLiteral("Database file was damaged; moved aside as %1 and created anew")
                       .arg(QFileInfo(QString::fromStdString(movedTo)).fileName()));
  }
  return *c.db;
}

int Database::execute(const std::string& sql, const std::vector<SqlValue>& params) {
  SQLite::Database& db = connection();
  int changed = 0;
  try {
    detail::CachedStatement statement(*connection_, sql);
    bindAll(*statement, params);
    statement->executeStep();
    changed = sqlite3_changes(db.getHandle());
  } catch (...) {
    if (connection_->transactionDepth == 0) connection_->pendingTables.clear();
    throw;
  }
  if (connection_->transactionDepth == 0 && !connection_->opening) announce();
  return changed;
}

std::int64_t Database::userVersion() {
  connection();
  detail::CachedStatement statement(*connection_, "PRAGMA user_version;");
  statement->executeStep();
  return statement->getColumn(0).getInt64();
}

std::int64_t Database::runInsert(const std::string& table, const ColumnValues& values,
                                 const std::string& conflictKey) {
  std::string sql = "INSERT INTO \"" + table + "\" ";
  std::vector<SqlValue> params;
  if (values.empty()) {
    sql += "DEFAULT VALUES";
  } else {
    std::string names, marks;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) {
        names += ", ";
        marks += ", ";
      }
      names += "\"" + values[i].first + "\"";
      marks += "?";
      params.push_back(values[i].second);
    }
    sql += "(" + names + ") VALUES (" + marks + ")";
    if (!conflictKey.empty()) {
      sql += " ON CONFLICT(\"" + conflictKey + "\") DO UPDATE SET ";
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) sql += ", ";
        sql += "\"" + values[i].first + "\" = \"excluded\".\"" + values[i].first + "\"";
      }
    }
  }
  touch(table);
  execute(sql, params);
  return sqlite3_last_insert_rowid(connection().getHandle());
}

void Database::runBare(const char* sql) {
  connection();
  detail::CachedStatement statement(*connection_, sql);
  statement->exec();
}

void Database::touch(const std::string& table) { connection_->pendingTables.insert(table); }

void Database::begin() {
  runBare("BEGIN TRANSACTION;");
  connection_->transactionDepth = 1;
}

void Database::commit() {
  runBare("COMMIT;");
  connection_->transactionDepth = 0;
  if (!connection_->opening) announce();
}

void Database::rollback() {
  connection_->transactionDepth = 0;
  connection_->pendingTables.clear();
  try {
    // SQLite may already have rolled back on its own (e.g. after a full disk).
    if (!sqlite3_get_autocommit(connection().getHandle())) connection().exec("ROLLBACK;");
  } catch (...) {
  }
  connection_->pendingTables.clear();
}

void Database::announce() {
  auto& c = *connection_;
  if (c.committedTables.empty()) return;
  const std::set<std::string> touched = std::move(c.committedTables);
  c.committedTables.clear();
  std::vector<int> due;
  for (const auto& [id, watcher] : c.watchers) {
    for (const auto& table : watcher.first) {
      if (touched.count(table)) {
        due.push_back(id);
        break;
      }
    }
  }
  // Keep the connection alive while listeners run; they may cancel
  // themselves or others.
  auto keep = connection_;
  for (int id : due) {
    auto it = keep->watchers.find(id);
    if (it == keep->watchers.end()) continue;
    auto rerun = it->second.second;
    rerun();
  }
}

}  // namespace zorva::db
