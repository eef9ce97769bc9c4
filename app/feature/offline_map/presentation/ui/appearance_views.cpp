/*
 * Registers the builders that turn two typed routes into new page widgets, each given the
 * container from its page context.
 */
#include "feature/offline_map/presentation/ui/appearance_views.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/offline_map/presentation/ui/appearance_page.h"
#include "feature/offline_map/presentation/ui/token_test_page.h"

namespace zorva {

void registerAppearanceViews(RoutePageRegistry& registry) {
  registerPage<AppearanceRoute>(registry, [](const AppearanceRoute&, const PageContext& c) -> QWidget* {
    // The back callback runs after this builder has returned, so it keeps the router's address
    // rather than the context reference.
    Router* router = &c.router;
    return new AppearancePage(c.container, [router] { router->pop(); });
  });
  registerPage<TokenTestRoute>(registry, [](const TokenTestRoute&, const PageContext& c) -> QWidget* {
    return new TokenTestPage(c.container);
  });
}

}  // namespace zorva
