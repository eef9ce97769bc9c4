/*
 * Reads and replaces the node table as a whole. The awaitable methods do their database work
 * without suspending, mostly through the Now forms, which code inside a running transaction can
 * call directly.
 */
#include "feature/node/data/node_dao.h"

#include "core/database/app_database.h"

namespace zorva {

namespace {

std::vector<NodeModel> readAll(db::AppDatabase& database) {
  std::vector<NodeModel> nodes;
  for (const db::Node& row : database.select(db::nodesTable())) nodes.push_back(NodeModel::fromNode(row));
  return nodes;
}

}  // namespace

void NodeDao::insertNodesNow(const std::vector<NodeModel>& nodes) {
  // Deleting and inserting commit together, so a failed insert does not leave the table empty.
  database_->transaction([&] {
    database_->deleteWhere(db::nodesTable());
    for (const NodeModel& n : nodes) database_->insert(db::nodesTable(), n.toCompanion());
  });
}

QCoro::Task<> NodeDao::insertNodes(std::vector<NodeModel> nodes) {
  insertNodesNow(nodes);
  co_return;
}

std::vector<NodeModel> NodeDao::getNodeModelsNow() { return readAll(*database_); }

QCoro::Task<std::vector<NodeModel>> NodeDao::getNodeModels() { co_return getNodeModelsNow(); }

Stream<std::vector<NodeModel>> NodeDao::watchNodeModels() {
  // The callback captures the database and not this object, so the stream may outlive the DAO but
  // not the database.
  db::AppDatabase* database = database_;
  return database->watch<std::vector<NodeModel>>({db::nodesTable().sqlName()},
                                                 [database] { return readAll(*database); });
}

QCoro::Task<> NodeDao::clearAllNodes() {
  database_->deleteWhere(db::nodesTable());
  co_return;
}

}  // namespace zorva
