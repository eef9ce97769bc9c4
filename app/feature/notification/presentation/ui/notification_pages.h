#pragma once

namespace zorva {

class RoutePageRegistry;

// The notification page for its route.
void registerNotificationPages(RoutePageRegistry& registry);

}  // namespace zorva
