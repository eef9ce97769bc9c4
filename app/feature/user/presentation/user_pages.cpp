/*
 * Registers a builder for each account route and connects the pages' callbacks to the router, so
 * the pages themselves need not know where they lead. Account deletion runs through three routes,
 * reason, confirmation and verification, with the user's choices handed on as the route's `extra`.
 * The callbacks hold a plain pointer to the router, which must therefore outlive the pages.
 */
#include "feature/user/presentation/user_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/user/presentation/account_deletion_pages.h"
#include "feature/user/presentation/avatar_edit_page.h"
#include "feature/user/presentation/logout_bottom_sheet.h"
#include "feature/user/presentation/user_center_page.h"
#include "feature/user/presentation/user_name_form_bottom_sheet.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Reads the deletion choices from a route's `extra`. The pointer form of any_cast gives null for
// an empty or differently typed value instead of throwing, so such a route yields nullopt.
std::optional<AccountDeletionFlowData> flowOf(const std::any& extra) {
  if (const auto* f = std::any_cast<AccountDeletionFlowData>(&extra)) return *f;
  return std::nullopt;
}

}  // namespace

// The builders pass no parent to the widgets they create, so whoever calls a builder has to take
// ownership of the result.
void registerUserPages(RoutePageRegistry& registry) {
  registerPage<AccountDeletionReasonRoute>(
      registry, [](const AccountDeletionReasonRoute&, const PageContext& c) -> QWidget* {
        Router* r = &c.router;
        return new AccountDeletionReasonPage(c.container, [r](AccountDeletionFlowData flow) {
          // The std::any must hold exactly an AccountDeletionFlowData, the one type flowOf() looks
          // for.
          startTask("user_pages: push", r->push(AccountDeletionConfirmRoute::kPath, std::any(flow)));
        });
      });
  registerPage<AccountDeletionConfirmRoute>(
      registry, [](const AccountDeletionConfirmRoute& route, const PageContext& c) -> QWidget* {
        Router* r = &c.router;
        return new AccountDeletionConfirmPage(
            c.container, flowOf(route.extra), [r](std::optional<AccountDeletionFlowData> flow) {
              // A missing flow is sent as an empty std::any. Wrapping the optional itself would
              // store another type, and flowOf() would find nothing even when a flow is present.
              startTask("user_pages: push", r->push(AccountDeletionVerificationRoute::kPath,
                                                    flow ? std::any(*flow) : std::any()));
            });
      });
  registerPage<AccountDeletionVerificationRoute>(
      registry, [](const AccountDeletionVerificationRoute& route, const PageContext& c) -> QWidget* {
        Router* r = &c.router;
        // Without a flow in the route, the page still opens, with the reason and text of a
        // default-constructed one.
        const auto flow = flowOf(route.extra).value_or(AccountDeletionFlowData{});
        return new AccountDeletionVerificationPage(c.container, flow.reason, flow.reasonText,
                                                   [r] { HomeRoute{}.go(*r); });
      });
  registerPage<AvatarEditRoute>(registry, [](const AvatarEditRoute& route, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    AvatarEditActions a;
    a.onLeave = [r] {
      // When this page is the only one on the stack there is nothing to go back to, and the call
      // does nothing.
      if (r->canPop()) r->pop();
    };
    return new AvatarEditPage(c.container, route.avatarPath, std::move(a));
  });
  registerPage<UserCenterRoute>(registry, [](const UserCenterRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    UserCenterActions a;
    a.onBack = [r] {
      if (r->canPop()) r->pop();
    };
    a.onEditName = [r] {
      startTask("user_pages: UserNameEditFormRoute{}.push(*", UserNameEditFormRoute{}.push(*r));
    };
    a.onDeleteAccount = [r] {
      startTask("user_pages: AccountDeletionReasonRoute{}.p", AccountDeletionReasonRoute{}.push(*r));
    };
    a.onMembership = [r] {
      startTask("user_pages: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*r));
    };
    a.onEditAvatar = [r](QString path) {
      // The path travels as a field of the route, and the AvatarEditRoute builder above reads it
      // from there.
      AvatarEditRoute route;
      route.avatarPath = std::move(path);
      startTask("user_pages: push", route.push(*r));
    };
    return new UserCenterPage(c.container, std::move(a));
  });
  registerPage<UserNameEditFormRoute>(registry, [](const UserNameEditFormRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    // The sheet calls this after a successful save, just before its success toast.
    return new UserNameFormBottomSheet(c.container, [r] {
      if (r->canPop()) r->pop();
    });
  });
  registerPage<LogoutBottomSheetRoute>(registry, [](const LogoutBottomSheetRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    LogoutSheetActions a;
    a.onClose = [r] {
      if (r->canPop()) r->pop();
    };
    // Signing out leads to the home route, whereas closing the sheet only pops it.
    a.onSignedOut = [r] { HomeRoute{}.go(*r); };
    return new LogoutBottomSheet(c.container, std::move(a));
  });
}

}  // namespace zorva
