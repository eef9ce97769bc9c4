#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/node/data/models/node_model.h"
#include "feature/node/data/models/server_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The outcome of a stored lines answer.
struct NodeRefreshResult {
  bool restricted = false;
  bool operator==(const NodeRefreshResult&) const = default;
};

// The client's knowledge of the servers: the lines answer turned into nodes
// and servers, stored in the database and, for the servers, in memory. Every
// operation throws FailureException.
class NodeRepository {
 public:
  virtual ~NodeRepository() = default;

  // From memory when `useCache` allows and the memory belongs to this
  // session (refreshed behind the answer), else from a fresh answer.
  virtual QCoro::Task<ServerModel> getServerByNodeId(std::int64_t nodeId, bool useCache) = 0;
  // The stored nodes; fetches first only when there are none.
  virtual QCoro::Task<std::vector<NodeModel>> getNodeList() = 0;
  // Fetches and stores now, whatever the skip rules say.
  virtual QCoro::Task<NodeRefreshResult> refresh() = 0;
  // Fetches and stores unless this session stored an answer under 300 s ago.
  virtual QCoro::Task<> refreshIfNeeded() = 0;
  // Forgets the servers in memory and the refresh bookkeeping.
  virtual QCoro::Task<> clearSessionCache() = 0;
  virtual Stream<std::vector<NodeModel>> watchNodeList() = 0;
  // refreshIfNeeded, then the "user_country_code" preference.
  virtual QCoro::Task<QString> fetchAndUpdateUserCountryCode() = 0;
};

}  // namespace zorva
