#pragma once

#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/tables/node_table.h"
#include "feature/node/data/models/server_model.h"

namespace zorva::db {
class AppDatabase;
}

namespace zorva {

// The cached connection parameters (`cached_server_configs`), replaced as a
// whole on every stored lines answer. A new one per use.
class ServerConfigDao {
 public:
  explicit ServerConfigDao(db::AppDatabase& database) : database_(&database) {}

  // Despite the name: deletes every row, then inserts the given ones, in one
  // transaction (joins a surrounding one); afterwards the table holds exactly
  // these rows.
  QCoro::Task<> upsertAll(std::vector<db::CachedServerConfigsCompanion> configs);
  void upsertAllNow(const std::vector<db::CachedServerConfigsCompanion>& configs);
  // Every row as a server, secrets unscrambled; fails as a whole when one row
  // cannot be read.
  QCoro::Task<std::vector<ServerModel>> getAll();
  std::vector<ServerModel> getAllNow();

 private:
  db::AppDatabase* database_;
};

}  // namespace zorva
