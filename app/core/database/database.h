#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "core/database/sql_value.h"
#include "core/database/table_descriptor.h"
#include "platform/stream/stream.h"

namespace zorva {
class Clock;
}

namespace zorva::db {

class Database;

namespace detail {

// Connection state shared with watch streams, so that a stream outliving its
// database simply stops.
struct Connection {
  std::string path;
  std::function<void(Database&)> onOpen;
  std::unique_ptr<SQLite::Database> db;
  // Prepared statements by their SQL text: preparing costs more than running
  // a small insert. Declared after db, so they are finalized before it closes.
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements;
  std::exception_ptr openFailure;
  bool opening = false;
  int transactionDepth = 0;
  std::set<std::string> pendingTables;    // written since the last commit
  std::set<std::string> committedTables;  // committed, not yet announced
  int nextWatcherId = 0;
  std::map<int, std::pair<std::set<std::string>, std::function<void()>>> watchers;
};

// A prepared statement lent from the connection's cache for one run. While
// lent it is out of the cache, so a nested run of the same text (a listener
// querying again) prepares its own. Given back reset and unbound.
class CachedStatement {
 public:
  CachedStatement(Connection& connection, const std::string& sql);
  ~CachedStatement();
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;

  SQLite::Statement& operator*() { return *statement_; }
  SQLite::Statement* operator->() { return statement_.get(); }

 private:
  Connection& connection_;
  std::string sql_;
  std::unique_ptr<SQLite::Statement> statement_;
};

class StatementRowReader : public RowReader {
 public:
  explicit StatementRowReader(SQLite::Statement& statement);
  SqlValue get(const std::string& name) const override;

 private:
  SQLite::Statement& statement_;
  std::map<std::string, int> indexes_;
};

}  // namespace detail

// The where clause of a query: SQL text written in code, with ? placeholders
// for the values, which are always bound.
struct Where {
  std::string sql;
  std::vector<SqlValue> params;
};

struct SelectOptions {
  std::optional<Where> where;
  std::string orderBy;  // SQL written in code, e.g. "\"created_at\" ASC"
  std::optional<int> limit;

  static SelectOptions filtered(Where where) {
    SelectOptions o;
    o.where = std::move(where);
    return o;
  }
  SelectOptions& orderedBy(std::string order) {
    orderBy = std::move(order);
    return *this;
  }
  SelectOptions& limitedTo(int n) {
    limit = n;
    return *this;
  }
};

// One SQLite connection on the UI thread. The file opens on the first
// statement (created 0600 in 0700 folders, write-ahead log, synchronous
// NORMAL); a failed opening fails that statement and every later one. A file
// that is not a database or fails SQLite's quick check is moved aside as
// "<name>.corrupt-<UTC time>" and a fresh one is created.
// Prepared statements are kept per SQL text.
// Nested transactions join the outer one. Watch streams re-run after a
// commit that touched their tables, and only then.
class Database {
 public:
  // onOpen runs once, right after the file opened, to create or upgrade the
  // schema; its failure is kept as the failure of the opening. clock names
  // damaged files moved aside (the system clock when null).
  Database(std::string path, std::function<void(Database&)> onOpen, Clock* clock = nullptr);
  virtual ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return connection_->path; }

  // The raw connection, opened if needed.
  SQLite::Database& connection();

  // Runs one statement with bound values; returns the number of changed rows.
  int execute(const std::string& sql, const std::vector<SqlValue>& params = {});
  std::int64_t userVersion();

  template <typename Row, typename Comp>
  std::vector<Row> select(const TableDescriptor<Row, Comp>& table, const SelectOptions& options = {});
  template <typename Row, typename Comp>
  Row selectSingle(const TableDescriptor<Row, Comp>& table, const SelectOptions& options);
  template <typename Row, typename Comp>
  std::optional<Row> selectSingleOrNull(const TableDescriptor<Row, Comp>& table,
                                        const SelectOptions& options);

  // Returns the new row id.
  template <typename Row, typename Comp>
  std::int64_t insert(const TableDescriptor<Row, Comp>& table, const Comp& values);
  // Inserts, or on a key conflict overwrites the present columns.
  template <typename Row, typename Comp>
  std::int64_t insertOnConflictUpdate(const TableDescriptor<Row, Comp>& table, const Comp& values);
  // Returns the number of changed rows; an empty change set runs nothing.
  template <typename Row, typename Comp>
  int update(const TableDescriptor<Row, Comp>& table, const Comp& values, const Where& where);
  template <typename Row, typename Comp>
  int deleteWhere(const TableDescriptor<Row, Comp>& table, const std::optional<Where>& where = {});

  // Runs action inside one transaction, or inside the surrounding one.
  template <typename F>
  std::invoke_result_t<F> transaction(F&& action);
  // Statements run together in one transaction (joins a surrounding one).
  template <typename F>
  void batch(F&& action) {
    transaction(std::forward<F>(action));
  }
  bool inTransaction() const { return connection_->transactionDepth > 0; }

  // The query's result at once when listened to, then after every commit
  // that wrote one of tables. Errors of the query go to the listener.
  template <typename T>
  Stream<T> watch(std::set<std::string> tables, std::function<T()> query);

 protected:
  // Marks a table as written by this connection (also for deletes that
  // SQLite's update hook does not report).
  void touch(const std::string& table);

 private:
  template <typename T>
  class WatchSource;

  // A statement without values and without announcement (transaction control).
  void runBare(const char* sql);
  void begin();
  void commit();
  void rollback();
  void announce();
  std::int64_t runInsert(const std::string& table, const ColumnValues& values,
                         const std::string& conflictKey);

  std::shared_ptr<detail::Connection> connection_;
  Clock* clock_;
};

void bindAll(SQLite::Statement& statement, const std::vector<SqlValue>& params);

template <typename Row, typename Comp>
std::vector<Row> Database::select(const TableDescriptor<Row, Comp>& table, const SelectOptions& options) {
  std::string sql = "SELECT * FROM \"" + table.sqlName() + "\"";
  if (options.where) sql += " WHERE " + options.where->sql;
  if (!options.orderBy.empty()) sql += " ORDER BY " + options.orderBy;
  if (options.limit) sql += " LIMIT " + std::to_string(*options.limit);
  connection();
  detail::CachedStatement statement(*connection_, sql);
  if (options.where) bindAll(*statement, options.where->params);
  std::vector<Row> rows;
  std::optional<detail::StatementRowReader> reader;
  while (statement->executeStep()) {
    if (!reader) reader.emplace(*statement);
    rows.push_back(table.map(*reader));
  }
  return rows;
}

template <typename Row, typename Comp>
Row Database::selectSingle(const TableDescriptor<Row, Comp>& table, const SelectOptions& options) {
  auto rows = select(table, options);
  if (rows.size() != 1) {
    throw StateError("Expected exactly one row from " + table.sqlName() + ", got " +
                     std::to_string(rows.size()));
  }
  return std::move(rows.front());
}

template <typename Row, typename Comp>
std::optional<Row> Database::selectSingleOrNull(const TableDescriptor<Row, Comp>& table,
                                                const SelectOptions& options) {
  auto rows = select(table, options);
  if (rows.size() > 1) {
    throw StateError("Expected at most one row from " + table.sqlName() + ", got " +
                     std::to_string(rows.size()));
  }
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

template <typename Row, typename Comp>
std::int64_t Database::insert(const TableDescriptor<Row, Comp>& table, const Comp& values) {
  const ColumnValues columns = table.columnValues(values);
  table.validateIntegrity(values, columns, true);
  return runInsert(table.sqlName(), columns, {});
}

template <typename Row, typename Comp>
std::int64_t Database::insertOnConflictUpdate(const TableDescriptor<Row, Comp>& table, const Comp& values) {
  const ColumnValues columns = table.columnValues(values);
  table.validateIntegrity(values, columns, true);
  return runInsert(table.sqlName(), columns, table.primaryKey());
}

template <typename Row, typename Comp>
int Database::update(const TableDescriptor<Row, Comp>& table, const Comp& values, const Where& where) {
  const ColumnValues columns = table.columnValues(values);
  table.validateIntegrity(values, columns, false);
  if (columns.empty()) return 0;
  std::string sql = "UPDATE \"" + table.sqlName() + "\" SET ";
  std::vector<SqlValue> params;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += "\"" + columns[i].first + "\" = ?";
    params.push_back(columns[i].second);
  }
  sql += " WHERE " + where.sql;
  params.insert(params.end(), where.params.begin(), where.params.end());
  touch(table.sqlName());
  return execute(sql, params);
}

template <typename Row, typename Comp>
int Database::deleteWhere(const TableDescriptor<Row, Comp>& table, const std::optional<Where>& where) {
  std::string sql = "DELETE FROM \"" + table.sqlName() + "\"";
  std::vector<SqlValue> params;
  if (where) {
    sql += " WHERE " + where->sql;
    params = where->params;
  }
  sql += ";";
  touch(table.sqlName());
  return execute(sql, params);
}

template <typename F>
std::invoke_result_t<F> Database::transaction(F&& action) {
  using R = std::invoke_result_t<F>;
  if (connection_->transactionDepth > 0) return action();
  begin();
  try {
    if constexpr (std::is_void_v<R>) {
      action();
      commit();
    } else {
      R result = action();
      commit();
      return result;
    }
  } catch (...) {
    rollback();
    throw;
  }
}

template <typename T>
class Database::WatchSource : public zorva::detail::StreamSource<T> {
 public:
  WatchSource(std::weak_ptr<detail::Connection> connection, std::set<std::string> tables,
              std::function<T()> query)
      : connection_(std::move(connection)), tables_(std::move(tables)), query_(std::move(query)) {}

  Subscription listen(StreamListener<T> listener) override {
    auto connection = connection_.lock();
    if (!connection) {
      if (listener.onDone) listener.onDone();
      return {};
    }
    auto query = query_;
    auto rerun = [query, listener] {
      std::optional<T> result;
      try {
        result.emplace(query());
      } catch (...) {
        if (listener.onError) listener.onError(std::current_exception());
        return;
      }
      if (listener.onData) listener.onData(*result);
    };
    const int id = connection->nextWatcherId++;
    connection->watchers.emplace(id, std::make_pair(tables_, rerun));
    std::weak_ptr<detail::Connection> weak = connection;
    Subscription subscription([weak, id] {
      if (auto c = weak.lock()) c->watchers.erase(id);
    });
    rerun();
    return subscription;
  }

 private:
  std::weak_ptr<detail::Connection> connection_;
  std::set<std::string> tables_;
  std::function<T()> query_;
};

template <typename T>
Stream<T> Database::watch(std::set<std::string> tables, std::function<T()> query) {
  return Stream<T>(std::make_shared<WatchSource<T>>(connection_, std::move(tables), std::move(query)));
}

}  // namespace zorva::db
