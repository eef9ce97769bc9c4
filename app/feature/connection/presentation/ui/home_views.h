#pragma once

namespace zorva {

class RoutePageRegistry;

// The home route's page.
void registerHomeViews(RoutePageRegistry& registry);

}  // namespace zorva
