/*
 * Puts the factories for the error page and the placeholder page into the registry; each call
 * creates a new widget whose Home button goes through the router of its page context.
 */
#include "screen/shell/shell_views.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "screen/shell/route_error_page.h"
#include "screen/shell/route_placeholder_page.h"

namespace zorva {

namespace {
std::function<void()> goHomeOf(Router& router) {
  // Keeps a pointer to the router, which must outlive the page holding this function.
  return [r = &router] { HomeRoute{}.go(*r); };
}
}  // namespace

void registerShellViews(RoutePageRegistry& registry, ProviderContainer& /*container*/) {
  registry.errorPage = [](const PageContext& c) -> QWidget* {
    return new RouteErrorPage(c.container, goHomeOf(c.router));
  };
  registry.placeholderPage = [](const PageContext& c) -> QWidget* {
    return new RoutePlaceholderPage(c.container, c.state.name(), c.state.fullLocation, goHomeOf(c.router));
  };
}

}  // namespace zorva
