#pragma once
// The support pages in the page registry.
namespace zorva {

class RoutePageRegistry;

void registerTicketPages(RoutePageRegistry& registry);

}  // namespace zorva
