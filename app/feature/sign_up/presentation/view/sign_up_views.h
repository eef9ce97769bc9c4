#pragma once
// The sign-up feature's pages in the page registry: sign-up, the invite
// code, the welcome page, the onboarding page and the loading sheet that the
// narrow sign-up shows while a code is checked.
namespace zorva {

class RoutePageRegistry;

void registerSignUpViews(RoutePageRegistry& registry);

}  // namespace zorva
