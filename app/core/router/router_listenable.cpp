/*
 * Guards the router's locations and tells it when to judge them again. redirect decides from the
 * auth state of the moment, while the auth listener calls the one listener slot when the signed-in
 * flag changes. lastSignedIn_ remembers the last known flag for that comparison only; redirect
 * does not use it.
 */
#include "core/router/router_listenable.h"

#include "core/app_info/app_info.h"
#include "core/app_info/feature_test_gate.h"
#include "core/error/unbound_hook.h"
#include "core/network/auth_notifier.h"
#include "core/router/app_routes.h"
#include "core/router/deep_link_uri.h"
#include "platform/async/microtask.h"

namespace zorva {

const AsyncNotifierProvider<RouterListenable> routerListenableProvider{"routerListenableProvider",
                                                                       Lifetime::autoDispose};

const Provider<bool> routerSplitTunnelingAvailableProvider{
    "routerSplitTunnelingAvailableProvider", unboundHook<bool>("routerSplitTunnelingAvailableProvider")};

const QStringList& publicRouteNames() {
  static const QStringList names{"OnboardingBottomSheet", "Home",           "LoadingBottomSheet",
                                 "ReferCode",             "SignUp",         "TermsOfService",
                                 "PrivacyPolicy",         "VpnPermissionRequestSheet", "VpnPermissionDeniedSheet"};
  return names;
}

namespace {

// Present only when the state has a value and no error.
std::optional<bool> signedInFlag(const AsyncValue<AuthState>& auth) {
  if (auth.hasError() || !auth.hasValue()) return std::nullopt;
  return auth.valueOrNull()->isAuthenticated;
}

}  // namespace

QCoro::Task<Unit> RouterListenable::build() {
  // Taken before listening, so that the first notification is compared with the state already
  // known.
  lastSignedIn_ = signedInFlag(ref().read(authNotifierProvider));
  ref().listen(authNotifierProvider,
               [this](const std::optional<AsyncValue<AuthState>>&, const AsyncValue<AuthState>& next) {
                 const std::optional<bool> flag = signedInFlag(next);
                 // An error or a missing value gives no flag and leaves the old one: true, error,
                 // true notifies nobody, while true, error, false notifies once. Going from
                 // unknown to either value also counts as a change.
                 if (!flag || flag == lastSignedIn_) return;
                 lastSignedIn_ = flag;
                 logger().debug("auth state changed, triggering router listener");
                 notifyListener();
               });
  // The build completing is the one change of this notifier's own state.
  std::weak_ptr<RouterListenable> weak = std::static_pointer_cast<RouterListenable>(self<RouterListenable>());
  // makeRouter adds its listener only after it has obtained this notifier, so a call made directly
  // here could find the slot empty.
  scheduleMicrotask([weak] {
    auto me = weak.lock();
    if (!me || !me->mounted()) return;
    me->logger().debug("triggering listener");
    me->notifyListener();
  });
  co_return Unit{};
}

std::optional<QString> RouterListenable::redirect(const RouteContext&, const RouterState& state) const {
  // Tested before the route name, because a link that matches no route would otherwise leave
  // through the empty-name branch without a redirect.
  if (auto link = normalizeDeepLinkUri(state.fullLocation)) {
    logger().debug("Deferring deep link to DeepLinkService: host=" + link->host() + ", path=" + link->path());
    return HomeRoute{}.location();
  }
  // Loading, refreshed or failed: only a value that says so counts as
  // signed in; anything else is signed out, so no guarded page opens while
  // the state is unknown.
  const AsyncValue<AuthState> auth = ref().read(authNotifierProvider);
  const bool signedIn = !auth.hasError() && auth.hasValue() && auth.valueOrNull()->isAuthenticated;

  const QString name = state.name();
  if (name.isEmpty()) {
    logger().warning("Redirect skipped for unmatched route: " + state.fullLocation);
    return std::nullopt;
  }
  if (name == FeatureTestPageRoute::kName || name == TokenTestRoute::kName ||
      name == UpdateDownloadTestRoute::kName) {
    const AsyncValue<AppInfoEntity> info = ref().read(appInfoProvider);
    // App info that has not loaded counts as not allowed. This test and the next come before the
    // sign-in test, so being signed in does not open these pages.
    if (!info.hasValue() || !featureTestPageAllowed(*info.valueOrNull())) return HomeRoute{}.location();
  }
  if (name == SplitTunnelingRoute::kName && !ref().read(routerSplitTunnelingAvailableProvider))
    return ProfileRoute{}.location();
  // Home and SignUp, where this function sends people, are themselves in the public list; without
  // that a signed-out user would be redirected from them again.
  if (publicRouteNames().contains(name) || signedIn) return std::nullopt;
  return SignUpRoute{}.location();
}

}  // namespace zorva
