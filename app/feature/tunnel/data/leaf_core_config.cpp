/*
 * Looks up the active server through the function it is handed and turns it into configuration
 * text. A failed lookup leaves as a thrown failure, before any generating starts.
 */
#include "feature/tunnel/data/leaf_core_config.h"

#include "core/logger/logger.h"
#include "feature/tunnel/data/leaf_config_generator.h"
#include "feature/tunnel/data/node_failure.h"

namespace zorva {
namespace {

const Logger& logger() {
  static const Logger l(QStringLiteral("LeafCoreConfig"));
  return l;
}

}  // namespace

QCoro::Task<QString> LeafCoreConfig::generateWith(Ref ref, ActiveServer activeServer, bool useCache,
                                                  bool windowsServiceFallback) {
  const Result<ServerModel> result = co_await activeServer(ref, useCache);
  if (result.isError()) {
    const auto failure = result.failureOrNull();
    // Tested first so that a node failure keeps its own kind; wrapping it as well would hide it
    // inside an unexpected one.
    if (NodeFailure::isNodeFailure(*failure)) throw FailureException(failure);
    throwFailure(NodeFailure::unexpected(failure));
  }
  const ServerModel server = result.value();
  logger().debug("server location: " + server.name());
  co_return co_await LeafConfigGenerator::generate(ref, server, windowsServiceFallback);
}

}  // namespace zorva
