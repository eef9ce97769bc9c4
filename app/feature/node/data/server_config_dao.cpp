/*
 * Replaces and reads the cached server rows synchronously; the task-returning methods only wrap
 * the direct ones and never suspend on their own.
 */
#include "feature/node/data/server_config_dao.h"

#include "core/database/app_database.h"

namespace zorva {

void ServerConfigDao::upsertAllNow(const std::vector<db::CachedServerConfigsCompanion>& configs) {
  database_->transaction([&] {
    // Inside the transaction, so a failing insert does not leave the table emptied. An empty list
    // clears the cache.
    database_->deleteWhere(db::cachedServerConfigsTable());
    for (const auto& c : configs) database_->insert(db::cachedServerConfigsTable(), c);
  });
}

QCoro::Task<> ServerConfigDao::upsertAll(std::vector<db::CachedServerConfigsCompanion> configs) {
  upsertAllNow(configs);
  co_return;
}

std::vector<ServerModel> ServerConfigDao::getAllNow() {
  std::vector<ServerModel> servers;
  for (const auto& row : database_->select(db::cachedServerConfigsTable()))
    servers.push_back(toServerModel(row));
  return servers;
}

QCoro::Task<std::vector<ServerModel>> ServerConfigDao::getAll() { co_return getAllNow(); }

}  // namespace zorva
