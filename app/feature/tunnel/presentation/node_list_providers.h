#pragma once

#include <vector>

#include "feature/node/data/models/node_group.h"
#include "feature/node/data/models/node_model.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The node service's streams as values views watch: a failure becomes the
// provider's error until the next list arrives.
extern const StreamProvider<std::vector<NodeModel>> nodeProvider;
// Only the nodes of the tapped country (exact code), or all without a filter.
extern const StreamProvider<std::vector<NodeModel>> filteredNodeProvider;
extern const StreamProvider<std::vector<NodeGroup>> nodeCityGroupProvider;
extern const StreamProvider<std::vector<NodeGroup>> nodeCountryGroupProvider;

}  // namespace zorva
