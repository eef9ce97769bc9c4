/*
 * Binds the home route to a factory that builds a new HomePage from the page context's container,
 * and registers the VPN permission sheets in the same registry.
 */
#include "feature/connection/presentation/ui/home_views.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/connection/presentation/ui/home_page.h"
#include "feature/connection/presentation/ui/vpn_permission_sheets.h"

namespace zorva {

void registerHomeViews(RoutePageRegistry& registry) {
  registerPage<HomeRoute>(registry, [](const HomeRoute&, const PageContext& c) -> QWidget* {
    return new HomePage(c.container);
  });
  registerVpnPermissionSheets(registry);
}

}  // namespace zorva
