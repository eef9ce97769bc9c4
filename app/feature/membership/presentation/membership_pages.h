#pragma once
// The pages of the membership routes.

namespace zorva {

class RoutePageRegistry;

void registerMembershipPages(RoutePageRegistry& registry);

}  // namespace zorva
