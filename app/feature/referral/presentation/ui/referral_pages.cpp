/*
 * Ties the invitation routes to the widgets that show them. Each factory turns the router into
 * plain callbacks and moves them into the new page, which then navigates by calling them. The
 * callbacks hold the router by raw pointer, so it must outlive every page built here.
 */
#include "feature/referral/presentation/ui/referral_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/referral/presentation/ui/desktop/desktop_invite_friends_view.h"
#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"
#include "feature/referral/presentation/ui/invite_friends_page.h"
#include "feature/referral/presentation/ui/invite_record_page.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Back on a page with nothing beneath it does nothing, as the router is asked at the press and not
// when the callback is made.
std::function<void()> popOf(Router& router) {
  Router* r = &router;
  return [r] {
    if (r->canPop()) r->pop();
  };
}

std::function<void(int)> railOf(Router& router) {
  Router* r = &router;
  return [r](int index) { navigateFromInvitationRail(*r, index); };
}

std::function<void()> profileOf(Router& router) {
  Router* r = &router;
  return [r] { ProfileRoute{}.go(*r); };
}

std::function<void()> viewAllOf(Router& router) {
  Router* r = &router;
  // The push is a task, so it is started detached and the press returns without waiting for it.
  return [r] { startTask("referral_pages: InviteRecordRoute{}.push(*r)", InviteRecordRoute{}.push(*r)); };
}

}  // namespace

// Registration only stores the factories. Each call of one makes a new widget without a parent, so
// the caller has to take ownership.
void registerReferralPages(RoutePageRegistry& registry) {
  registerPage<InviteFriendsRoute>(registry, [](const InviteFriendsRoute&, const PageContext& c) -> QWidget* {
    InviteFriendsActions a{popOf(c.router), viewAllOf(c.router), railOf(c.router), profileOf(c.router)};
    return new InviteFriendsPage(c.container, std::move(a));
  });
  registerPage<InviteRecordRoute>(registry, [](const InviteRecordRoute&, const PageContext& c) -> QWidget* {
    InviteRecordActions a{popOf(c.router), railOf(c.router), profileOf(c.router)};
    return new InviteRecordPage(c.container, std::move(a));
  });
  // The shell's branch: its rail is the shell's.
  registerPage<DesktopInviteFriendsRoute>(
      registry, [](const DesktopInviteFriendsRoute&, const PageContext& c) -> QWidget* {
        DesktopInvitationActions a{viewAllOf(c.router), railOf(c.router), profileOf(c.router)};
        return new DesktopInviteFriendsView(c.container, false, std::move(a));
      });
}

}  // namespace zorva
