/*
 * Ties the profile routes to the widgets that show them; the account destination has no pane
 * registration here, since ProfilePage opens it itself in its desktop form.
 */
#include "screen/page/profile_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "screen/page/desktop_profile_view.h"
#include "screen/page/profile_page.h"
#include "screen/page/profile_setting_page.h"

namespace zorva {

namespace {

template <class R>
void registerPane(RoutePageRegistry& registry, DesktopProfileDestination d) {
  // The destination is captured by value because the factory runs after this function has
  // returned; the route's own data is ignored.
  registerPage<R>(registry, [d](const R&, const PageContext& c) -> QWidget* {
    return new DesktopProfileView(c.container, c.router, d);
  });
}

}  // namespace

void registerProfilePages(RoutePageRegistry& registry) {
  registerPage<ProfileRoute>(registry, [](const ProfileRoute&, const PageContext& c) -> QWidget* {
    // The width class known to the router picks the first form.
    return new ProfilePage(c.container, c.router, c.desktopWidth);
  });
  registerPage<ProfileSettingRoute>(registry, [](const ProfileSettingRoute&, const PageContext& c) -> QWidget* {
    return new ProfileSettingPage(c.container, c.router);
  });
  registerPane<DesktopProfileSettingsRoute>(registry, DesktopProfileDestination::settings);
  registerPane<DesktopHelperCenterRoute>(registry, DesktopProfileDestination::help);
  registerPane<DesktopProfileAboutRoute>(registry, DesktopProfileDestination::about);
}

}  // namespace zorva
