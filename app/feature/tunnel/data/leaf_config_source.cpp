#include "feature/tunnel/data/leaf_config_source.h"

#include <stdexcept>

namespace zorva {
namespace {

QCoro::Task<QString> noActiveServerSource(Ref, bool, bool) {
  throw std::logic_error("no active server configuration is available in this build");
  co_return QString();
}

}  // namespace

const Provider<LeafConfigSource> leafConfigSourceProvider("leafConfigSourceProvider", [](Ref) {
  return LeafConfigSource(noActiveServerSource);
});

}  // namespace zorva
