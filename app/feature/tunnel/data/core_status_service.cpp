/*
 * Builds the status watcher on the tunnel service, which is read once, when the provider creates
 * the watcher.
 */
#include "feature/tunnel/data/core_status_service.h"

namespace zorva {

const Provider<std::shared_ptr<CoreStatusService>> coreStatusServiceProvider(
    "coreStatusServiceProvider",
    [](Ref ref) -> std::shared_ptr<CoreStatusService> {
      return std::make_shared<CoreStatusServiceImpl>(ref.read(singboxServiceProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
