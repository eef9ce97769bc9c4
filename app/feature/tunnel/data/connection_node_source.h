#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/node/data/models/node_model.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// What the connection controller asks of the node service.
class ConnectionNodeSource {
 public:
  virtual ~ConnectionNodeSource() = default;
  // The active node (stored as "active_node_id"), after a node list refresh.
  virtual QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() = 0;
  virtual Stream<Result<std::vector<NodeModel>>> watchNodeList() = 0;
  // Loads the node list from the backend.
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  // The user's country code, refreshed when due.
  virtual QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() = 0;
};

extern const Provider<std::shared_ptr<ConnectionNodeSource>> connectionNodeSourceProvider;

}  // namespace zorva
