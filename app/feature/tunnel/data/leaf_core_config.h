#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/node/data/models/server_model.h"
#include "platform/state/provider.h"

namespace zorva {

// Writes the configuration for the active server.
class LeafCoreConfig {
 public:
  // Asks for the active server with or without the node cache.
  using ActiveServer = std::function<QCoro::Task<Result<ServerModel>>(Ref ref, bool useCache)>;

  // A node failure of the lookup passes unchanged; any other failure is
  // wrapped as an unexpected node failure. Either is thrown.
  static QCoro::Task<QString> generateWith(Ref ref, ActiveServer activeServer, bool useCache,
                                           bool windowsServiceFallback);
};

}  // namespace zorva
