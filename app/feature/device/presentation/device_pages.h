#pragma once

namespace zorva {

class RoutePageRegistry;

// The device tab and the stand-alone device page; both show the desktop view
// in a wide window.
void registerDevicePages(RoutePageRegistry& registry);

}  // namespace zorva
