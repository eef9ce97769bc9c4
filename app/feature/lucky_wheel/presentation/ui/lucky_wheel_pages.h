#pragma once
// The pages of the lucky wheel routes: the wheel, the records page and the guide.
namespace zorva {

class RoutePageRegistry;

void registerLuckyWheelPages(RoutePageRegistry& registry);

}  // namespace zorva
