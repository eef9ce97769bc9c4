#include "core/database/app_database.h"

#include "core/database/pagination_metadata_dao.h"
#include "core/database/pending_log_dao.h"
#include "platform/time/clock.h"

namespace zorva::db {

namespace {

// Each step adds the columns that came with a schema version.
struct AddedColumn {
  std::string table;
  std::string column;
  std::string sql;
};
struct UpgradeStep {
  int addedIn;
  std::vector<AddedColumn> columns;
};

template <typename Table>
AddedColumn added(const Table& table, const std::string& column) {
  return {table.sqlName(), column, table.addColumnSql(column)};
}

std::vector<UpgradeStep> upgradeSteps() {
  return {
      {2,
       {added(checkInsTable(), "available_watch_opportunities"), added(checkInsTable(), "next_recovery_at")}},
      {3, {added(ticketMessagesTable(), "log_attachments")}},
      {4, {added(devicesTable(), "device_name")}},
  };
}

bool hasColumn(Database& db, const std::string& table, const std::string& column) {
  SQLite::Statement statement(db.connection(), "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
  statement.bind(1, table);
  statement.bind(2, column);
  return statement.executeStep();
}

}  // namespace

AppDatabase::AppDatabase(std::string filePath) : AppDatabase(std::move(filePath), Clock::system()) {}

AppDatabase::AppDatabase(std::string filePath, Clock& clock)
    : Database(std::move(filePath), &AppDatabase::open, &clock), clock_(&clock) {}

const std::vector<std::string>& AppDatabase::tableNames() {
  static const std::vector<std::string> names = {"rule_groups",
                                                 "rules",
                                                 "nodes",
                                                 "devices",
                                                 "referrals",
                                                 "referral_stats",
                                                 "users",
                                                 "check_ins",
                                                 "notifications",
                                                 "transactions",
                                                 "membership_balance_changes",
                                                 "pending_logs",
                                                 "tickets",
                                                 "ticket_messages",
                                                 "pagination_metadata",
                                                 "cached_server_configs"};
  return names;
}

std::vector<std::string> AppDatabase::createStatements() {
  return {ruleGroupsTable().createSql(),
          rulesTable().createSql(),
          nodesTable().createSql(),
          devicesTable().createSql(),
          referralsTable().createSql(),
          referralStatsTable().createSql(),
          usersTable().createSql(),
          checkInsTable().createSql(),
          notificationsTable().createSql(),
          transactionsTable().createSql(),
          membershipBalanceChangesTable().createSql(),
          pendingLogsTable().createSql(),
          ticketsTable().createSql(),
          ticketMessagesTable().createSql(),
          paginationMetadataTable().createSql(),
          cachedServerConfigsTable().createSql()};
}

// Creation and every upgrade run in one transaction together with the
// version stamp: SQLite's DDL is transactional, so a failure half-way leaves
// the file at its old version and the next start tries again. A column that
// is already there (an older file that a newer build touched, or a stamp that
// was lost) is not added twice. A file of a newer version was written by a
// newer build: it is used as it is, and its stamp stays, so that build does
// not repeat its own upgrade.
void AppDatabase::open(Database& db) {
  const std::int64_t stored = db.userVersion();
  if (stored >= schemaVersion) return;
  db.transaction([&] {
    if (stored == 0) {
      for (const auto& sql : createStatements()) db.execute(sql);
    } else {
      for (const auto& step : upgradeSteps()) {
        if (stored >= step.addedIn) continue;
        for (const auto& c : step.columns) {
          if (!hasColumn(db, c.table, c.column)) db.execute(c.sql);
        }
      }
    }
    db.execute("PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
  });
}

void AppDatabase::clearAllUserDataNow() {
  static const char* const order[] = {
      "users",           "devices",       "referrals",           "referral_stats",
      "check_ins",       "notifications", "transactions",        "membership_balance_changes",
      "nodes",           "rules",         "rule_groups",         "pending_logs",
      "ticket_messages", "tickets",       "pagination_metadata", "cached_server_configs"};
  transaction([&] {
    for (const char* table : order) {
      touch(table);
      execute("DELETE FROM \"" + std::string(table) + "\";");
    }
  });
}

QCoro::Task<void> AppDatabase::clearAllUserData() {
  clearAllUserDataNow();
  co_return;
}

PendingLogDao AppDatabase::pendingLogDao() { return PendingLogDao(*this); }

PaginationMetadataDao AppDatabase::paginationMetadataDao() { return PaginationMetadataDao(*this); }

QDateTime AppDatabase::now() const { return clock_->now(); }

}  // namespace zorva::db
