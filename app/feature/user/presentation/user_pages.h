#pragma once

namespace zorva {

class RoutePageRegistry;

// The account pages of the narrow layout: the avatar editor.
void registerUserPages(RoutePageRegistry& registry);

}  // namespace zorva
