/*
 * Registers how the notification page is built for its route, turning the page's three actions
 * into calls on the router.
 */
#include "feature/notification/presentation/ui/notification_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/notification/presentation/ui/view/notification_center.h"
#include "platform/async/detached_task.h"

namespace zorva {

void registerNotificationPages(RoutePageRegistry& registry) {
  registerPage<NotificationCenterRoute>(registry, [](const NotificationCenterRoute&, const PageContext& c) {
    // The actions keep this raw pointer, so the router must outlive the page.
    Router* r = &c.router;
    NotificationCenterActions a;
    // With nothing to pop, back does nothing.
    a.onBack = [r] {
      if (r->canPop()) r->pop();
    };
    a.push = [r](const QString& location) { startTask("notification_pages: push", r->push(location)); };
    a.onHelpCentre = [r] {
      startTask("notification_pages: HelperCenterRoute{}.push(*r)", HelperCenterRoute{}.push(*r));
    };
    return static_cast<QWidget*>(new NotificationCenter(c.container, std::move(a)));
  });
}

}  // namespace zorva
