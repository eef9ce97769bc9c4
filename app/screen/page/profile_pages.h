#pragma once

namespace zorva {

class RoutePageRegistry;

// The profile tab, the narrow settings page and the desktop profile panes.
void registerProfilePages(RoutePageRegistry& registry);

}  // namespace zorva
