/*
 * Ties the membership route types to the widgets that show them. Each registration hands the
 * registry a factory that ignores the route value, since these pages take nothing from it, and
 * builds the page from the container in the page context. The widgets are created without a
 * parent, so the caller of a factory has to place and own them.
 */
#include "feature/membership/presentation/membership_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"
#include "feature/membership/presentation/membership_center_page.h"
#include "feature/membership/presentation/privilege_details_sheet.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/membership/presentation/quota_exceeded_page.h"

namespace zorva {

void registerMembershipPages(RoutePageRegistry& registry) {
  // The shell around the branch page already shows the rail.
  registerPage<DesktopMembershipCenterRoute>(registry, [](const DesktopMembershipCenterRoute&, const PageContext& c) {
    // The second argument is false because a rail drawn by the view would repeat the one in the
    // surrounding shell.
    return new DesktopMembershipCenterView(c.container, false);
  });
  registerPage<MembershipCenterRoute>(registry, [](const MembershipCenterRoute&, const PageContext& c) {
    return new MembershipCenterPage(c.container);
  });
  registerPage<PrivilegeDetailsBottomSheetRoute>(
      registry, [](const PrivilegeDetailsBottomSheetRoute&, const PageContext& c) {
        return new PrivilegeDetailsSheet(c.container);
      });
  registerPage<QuotaExceededPageRoute>(registry, [](const QuotaExceededPageRoute&, const PageContext& c) {
    return new QuotaExceededPage(c.container);
  });
  // The page picks its layout by the window's width at every build.
  registerPage<PurchaseBottomSheetRoute>(registry, [](const PurchaseBottomSheetRoute&, const PageContext& c) {
    return new PurchaseBottomSheet(c.container);
  });
}

}  // namespace zorva
