#include "feature/membership/presentation/membership_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"

namespace zorva {

void registerMembershipPages(RoutePageRegistry& registry) {
  // The shell around the branch page already shows the rail.
  registerPage<DesktopMembershipCenterRoute>(registry, [](const DesktopMembershipCenterRoute&, const PageContext& c) {
    return new DesktopMembershipCenterView(c.container, false);
  });
}

}  // namespace zorva
