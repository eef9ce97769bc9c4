#pragma once

#include <QDateTime>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/database.h"
#include "core/database/tables/check_in_table.h"
#include "core/database/tables/device_table.h"
#include "core/database/tables/membership_balance_change_table.h"
#include "core/database/tables/node_table.h"
#include "core/database/tables/notification_table.h"
#include "core/database/tables/pagination_metadata_table.h"
#include "core/database/tables/pending_log_table.h"
#include "core/database/tables/referral_table.h"
#include "core/database/tables/rule_table.h"
#include "core/database/tables/ticket_table.h"
#include "core/database/tables/transaction_table.h"
#include "core/database/tables/user_table.h"

namespace zorva {
class Clock;
}

namespace zorva::db {

class PendingLogDao;
class PaginationMetadataDao;

// The application's one SQLite file: sixteen tables, schema version 4.
// Constructing it touches no file; the first statement opens (and creates or
// upgrades) it.
//
// A feature's data-access object holds an AppDatabase& and writes through the
// table objects (usersTable(), devicesTable(), ...), e.g. a list replacement:
//
//   db.transaction([&] {
//     db.deleteWhere(devicesTable());
//     for (const auto& d : devices) db.insert(devicesTable(), toCompanion(d));
//   });
//   db.watch<std::vector<Device>>({"devices"}, [&db] {
//     return db.select(devicesTable(), SelectOptions().orderedBy("\"binded_at\" DESC"));
//   });
//
// Everything runs synchronously on the UI thread; a transaction opened inside
// another joins it, so a repository can wrap two DAOs' writes in one.
class AppDatabase : public Database {
 public:
  static constexpr int schemaVersion = 4;
  static constexpr const char* fileName = "qelt_client.sqlite";

  explicit AppDatabase(std::string filePath);
  AppDatabase(std::string filePath, Clock& clock);

  // SQL names of the tables in creation order.
  static const std::vector<std::string>& tableNames();
  // Their definition texts, in the same order.
  static std::vector<std::string> createStatements();

  // Deletes every row of all sixteen tables in one transaction; the schema,
  // the version and the autoincrement counters stay.
  QCoro::Task<void> clearAllUserData();
  void clearAllUserDataNow();

  // A new data-access object on every call.
  PendingLogDao pendingLogDao();
  PaginationMetadataDao paginationMetadataDao();

  Clock& clock() const { return *clock_; }
  QDateTime now() const;

 private:
  static void open(Database& db);

  Clock* clock_;
};

}  // namespace zorva::db
