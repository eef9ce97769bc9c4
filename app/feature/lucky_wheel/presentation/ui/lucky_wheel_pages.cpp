/*
 * Ties the three lucky wheel routes to their pages, so that the router can build a page from its
 * route and a PageContext. Each page gets its navigation as callbacks that work on the router;
 * pushes and replaces start as labelled tasks that the callback does not wait for.
 */
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_pages.h"

#include <QPointer>

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/lucky_wheel/presentation/ui/guide/lucky_wheel_guide.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel.h"
#include "feature/lucky_wheel/presentation/ui/records/lottery_records.h"
#include "platform/async/detached_task.h"

namespace zorva {

void registerLuckyWheelPages(RoutePageRegistry& registry) {
  registerPage<LuckyWheelRoute>(registry, [](const LuckyWheelRoute&, const PageContext& c) -> QWidget* {
    // The callbacks run long after this builder has returned, so they capture the router's address
    // by value and not the PageContext reference. The router must outlive the page.
    Router* r = &c.router;
    LuckyWheelAppbarActions a;
    a.onBack = [r] {
      if (r->canPop()) r->pop();
    };
    a.onMembershipCentre = [r] {
      startTask("lucky_wheel_pages: MembershipCenterRoute{}.push(*", MembershipCenterRoute{}.push(*r));
    };
    a.onRecords = [r] {
      startTask("lucky_wheel_pages: LotteryRecordsRoute{}.push(*r)", LotteryRecordsRoute{}.push(*r));
    };
    return new LuckyWheel(c.container, std::move(a));
  });
  registerPage<LotteryRecordsRoute>(registry, [](const LotteryRecordsRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    return new LotteryRecords(c.container, [r] {
      if (r->canPop()) r->pop();
    });
  });
  registerPage<LuckyWheelGuideRoute>(registry, [](const LuckyWheelGuideRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    return new LuckyWheelGuide(c.container, [r] {
      // The guide gives its place to the wheel, so going back from the wheel does not lead to the
      // guide again.
      startTask("lucky_wheel_pages: LuckyWheelRoute{}.replace(*r)", LuckyWheelRoute{}.replace(*r));
    });
  });
}

}  // namespace zorva
