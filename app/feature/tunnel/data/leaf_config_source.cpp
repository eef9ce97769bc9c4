#include "feature/tunnel/data/leaf_config_source.h"

#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/leaf_core_config.h"

namespace zorva {
namespace {

// With the cache the node service answers from it; without, the service is
// built anew and asked with its default, which goes to the backend.
QCoro::Task<Result<ServerModel>> activeServer(Ref ref, bool useCache) {
  if (useCache) return ref.read(nodeServiceProvider)->getActiveServerConfig(true);
  return ref.container().refresh(nodeServiceProvider)->getActiveServerConfig();
}

QCoro::Task<QString> generateConfig(Ref ref, bool useCache, bool windowsServiceFallback) {
  return LeafCoreConfig::generateWith(ref, activeServer, useCache, windowsServiceFallback);
}

}  // namespace

const Provider<LeafConfigSource> leafConfigSourceProvider("leafConfigSourceProvider", [](Ref) {
  return LeafConfigSource(generateConfig);
});

}  // namespace zorva
