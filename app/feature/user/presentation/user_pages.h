#pragma once

namespace zorva {

class RoutePageRegistry;

// The account pages: the narrow avatar editor, the user-name and sign-out
// sheets.
void registerUserPages(RoutePageRegistry& registry);

}  // namespace zorva
