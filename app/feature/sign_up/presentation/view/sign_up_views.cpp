/*
 * Ties each sign-up route type to a function that builds its page. When a route is opened, its
 * builder gets the route's own values (referral code, new-user flag or title) and a page context,
 * from which the full pages take the state container and the router. Each widget is created here
 * without a parent, so whoever asks for a page must give it an owner.
 */
#include "feature/sign_up/presentation/view/sign_up_views.h"

#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/sign_up/presentation/view/onboarding_bottom_sheet.h"
#include "feature/sign_up/presentation/view/refer_code_form.h"
#include "feature/sign_up/presentation/view/sign_up.h"
#include "feature/sign_up/presentation/view/sign_up_success.h"

namespace zorva {

void registerSignUpViews(RoutePageRegistry& registry) {
  registerPage<SignUpRoute>(registry, [](const SignUpRoute& r, const PageContext& c) -> QWidget* {
    return new SignUp(c.container, c.router, r.referralCode);
  });
  registerPage<ReferCodeRoute>(registry, [](const ReferCodeRoute& r, const PageContext& c) -> QWidget* {
    return new ReferCodeForm(c.container, c.router, r.referralCode, r.isNewUser);
  });
  registerPage<SignUpSuccessRoute>(registry, [](const SignUpSuccessRoute& r, const PageContext& c) -> QWidget* {
    return new SignUpSuccess(c.container, c.router, r.isNewUser);
  });
  registerPage<OnboardingBottomSheetRoute>(
      registry, [](const OnboardingBottomSheetRoute&, const PageContext& c) -> QWidget* {
        return new OnboardingBottomSheet(c.container, c.router);
      });
  // The loading sheet depends on its title alone, so its builder leaves the context unused.
  registerPage<LoadingBottomSheetRoute>(
      registry, [](const LoadingBottomSheetRoute& r, const PageContext&) -> QWidget* {
        return new LoadingBottomSheet(r.title);
      });
}

}  // namespace zorva
