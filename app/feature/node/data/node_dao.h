#pragma once

#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/node/data/models/node_model.h"
#include "platform/stream/stream.h"

namespace zorva::db {
class AppDatabase;
}

namespace zorva {

// The `nodes` table, replaced as a whole on every stored lines answer. A new
// one per use; it holds nothing but the database.
class NodeDao {
 public:
  explicit NodeDao(db::AppDatabase& database) : database_(&database) {}

  // Deletes every row and inserts the nodes, in one transaction (joins a
  // surrounding one).
  QCoro::Task<> insertNodes(std::vector<NodeModel> nodes);
  void insertNodesNow(const std::vector<NodeModel>& nodes);
  // Every row; throws std::invalid_argument for a row with an unknown tag.
  QCoro::Task<std::vector<NodeModel>> getNodeModels();
  std::vector<NodeModel> getNodeModelsNow();
  // The node list at once and after every committed change of `nodes`; a row
  // that cannot be read makes that emission an error.
  Stream<std::vector<NodeModel>> watchNodeModels();
  QCoro::Task<> clearAllNodes();

 private:
  db::AppDatabase* database_;
};

}  // namespace zorva
