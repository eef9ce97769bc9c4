#include "feature/tunnel/data/connection_node_source.h"

#include <stdexcept>

namespace zorva {

// Replaced by the node service's adapter once that service is in the build.
const Provider<std::shared_ptr<ConnectionNodeSource>> connectionNodeSourceProvider(
    "connectionNodeSourceProvider", [](Ref) -> std::shared_ptr<ConnectionNodeSource> {
      throw std::logic_error("the node service is not available in this build");
    });

}  // namespace zorva
