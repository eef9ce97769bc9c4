#pragma once
// The invitation pages in the page registry.
namespace zorva {

class RoutePageRegistry;

void registerReferralPages(RoutePageRegistry& registry);

}  // namespace zorva
