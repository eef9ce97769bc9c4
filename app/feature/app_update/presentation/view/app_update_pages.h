#pragma once

namespace zorva {

class RoutePageRegistry;

// The update sheet opened through its route (with the caller's actions) and
// the sample notifications page.
void registerAppUpdatePages(RoutePageRegistry& registry);

}  // namespace zorva
