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
  // The narrow purchase page is not built yet: narrow windows keep the
  // placeholder page.
  RoutePageRegistry* r = &registry;
  registerPage<PurchaseBottomSheetRoute>(registry, [r](const PurchaseBottomSheetRoute&, const PageContext& c) -> QWidget* {
    if (c.desktopWidth || !r->placeholderPage) return buildDesktopPurchasePage(c.container);
    return r->placeholderPage(c);
  });
}

}  // namespace zorva
