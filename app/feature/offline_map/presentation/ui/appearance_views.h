#pragma once
// The pages of the appearance feature: AppearanceRoute and the developer
// token page (TokenTestRoute, behind the feature-test gate of the router).
namespace zorva {

class RoutePageRegistry;

void registerAppearanceViews(RoutePageRegistry& registry);

}  // namespace zorva
