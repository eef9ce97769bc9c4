#pragma once
// The pages of the order routes.

namespace zorva {

class RoutePageRegistry;

void registerTransactionPages(RoutePageRegistry& registry);

}  // namespace zorva
