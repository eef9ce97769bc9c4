#pragma once

#include <QString>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/node/data/models/node_group.h"
#include "feature/node/data/models/node_model.h"
#include "feature/node/data/models/server_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The node data as the rest of the application sees it: every failure comes
// back as an error result, never as an exception. The streams are
// single-subscription; each call opens a new one.
class NodeService {
 public:
  virtual ~NodeService() = default;

  // The active node's connection parameters.
  virtual QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool useCache = false) = 0;
  // The node to connect to: the stored active one when it is connectable,
  // else the first connectable node (which becomes the active one).
  virtual QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() = 0;
  // A forced refresh; a restricted answer for a member is retried once after
  // a token refresh.
  virtual QCoro::Task<Result<Unit>> refresh(bool retryRestrictedForMember = true) = 0;
  virtual QCoro::Task<Result<Unit>> refreshIfNeeded() = 0;
  virtual QCoro::Task<Result<Unit>> clearSessionCache() = 0;
  virtual Stream<Result<std::vector<NodeModel>>> watchNodeList() = 0;
  virtual Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() = 0;
  virtual Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() = 0;
  virtual QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() = 0;
};

}  // namespace zorva
