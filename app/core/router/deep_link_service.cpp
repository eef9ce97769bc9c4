/*
 * Brings links into the application: the start-up link and those streamed later both end in
 * handleDeepLink, which normalizes a link, looks at the auth state and picks a location for the
 * router. A link met while auth has no value is kept in pending_, and the auth listener set up in
 * build runs it again. busy_ admits one link at a time; a link that arrives meanwhile is dropped,
 * not queued, whereas the retry waits for the flag to clear.
 */
#include "core/router/deep_link_service.h"

#include <QUrlQuery>

#include "core/network/auth_notifier.h"
#include "core/router/app_routes.h"
#include "core/router/deep_link_uri.h"
#include "core/router/router_provider.h"
#include "platform/async/detached_task.h"
#include "platform/os/deep_link_facility.h"

namespace zorva {

const AsyncNotifierProvider<DeepLinkService> deepLinkServiceProvider{"deepLinkServiceProvider",
                                                                     Lifetime::autoDispose};

const Provider<Clock*> deepLinkClockProvider{"deepLinkClockProvider", [](Ref) { return &Clock::system(); }};

namespace {
// Neither loading nor failed.
bool isLoadedAuth(const AsyncValue<AuthState>& auth) { return auth.hasValue() && !auth.isLoading() && !auth.hasError(); }

// A link's path and query can carry a referral or sign-in code, and warnings
// are uploaded: only the scheme and host are logged.
QString schemeAndHost(const QUrl& link) {
  return link.toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemovePath | QUrl::RemoveQuery |
                       QUrl::RemoveFragment);
}
}  // namespace

Clock& DeepLinkService::clock() const { return *ref().read(deepLinkClockProvider); }

QCoro::Task<Unit> DeepLinkService::build() {
  auto facility = ref().read(deepLinkFacilityProvider);
  // The callbacks below hold only a weak pointer: a strong one kept in subscription_ or
  // initialTimer_, which the service owns, would be a cycle that keeps it alive.
  std::weak_ptr<DeepLinkService> weak = self<DeepLinkService>();

  // Subscribed before the wait for the initial link, so that links arriving during that wait are
  // heard.
  subscription_ = facility->links().listen(
      [weak](const QUrl& link) {
        auto me = weak.lock();
        if (!me || !me->mounted()) return;
        me->logger().debug("Received deep link: scheme=" + link.scheme() + ", host=" + link.host());
        startTask("deep_link_service: handleDeepLink", me->handleDeepLink(link));
      },
      [weak](std::exception_ptr error) {
        if (auto me = weak.lock()) me->logger().error("Deep link stream error", LogError(error));
      });
  ref().onDispose([weak] {
    if (auto me = weak.lock()) {
      me->subscription_.cancel();
      me->initialTimer_.cancel();
    }
  });
  ref().listen(authNotifierProvider,
               [weak](const std::optional<AsyncValue<AuthState>>&, const AsyncValue<AuthState>& next) {
                 auto me = weak.lock();
                 // Reloads and failures are passed over, so pending_ stays stored until a settled
                 // value arrives.
                 if (!me || !me->mounted() || !isLoadedAuth(next)) return;
                 startTask("deep_link_service: retryPendingWhenIdle", me->retryPendingWhenIdle());
               });

  const std::optional<QUrl> initial = co_await facility->initialLink();
  if (initial) {
    logger().debug("Initial deep link received: scheme=" + initial->scheme() + ", host=" + initial->host());
    // After the next frame, so that the router and its first page exist.
    const QUrl link = *initial;
    // The link is captured by copy because the timer fires after this coroutine's locals may be
    // gone. Keeping the timer in a member lets disposal cancel it.
    initialTimer_ = clock().startTimer(Milliseconds(0), [weak, link] {
      if (auto me = weak.lock(); me && me->mounted())
        startTask("deep_link_service: handleDeepLink", me->handleDeepLink(link));
    });
  }
  co_return Unit{};
}

QCoro::Task<> DeepLinkService::retryPendingWhenIdle() {
  // The callback that started this task drops its own pointer on return, so the task keeps the
  // service alive across its waits.
  const auto keep = self<DeepLinkService>();
  // handleDeepLink would drop the link while busy_ is set, so wait here first. The flag is polled
  // every 10 ms, about 30 times for a full hold of 300 ms.
  while (busy_) {
    co_await sleepFor(clock(), kBusyPoll);
    if (!mounted()) co_return;
  }
  if (!pending_) co_return;
  const QUrl link = *pending_;
  // Cleared before the handling, not after: handleDeepLink may store the link again if auth has
  // lost its value, and a later reset would erase it. A second waiting retry then finds nothing to
  // do.
  pending_.reset();
  logger().debug("Auth ready, retrying pending deep link: host=" + link.host());
  co_await handleDeepLink(link);
}

void DeepLinkService::navigateTo(const QString& location) {
  const auto router = ref().read(routerProvider);
  // As a tab switch would: what the page under the link opened goes with it.
  router->closeForeignRoutes();
  router->go(location);
}

QCoro::Task<> DeepLinkService::handleDeepLink(QUrl link) {
  const auto keep = self<DeepLinkService>();
  if (busy_) {
    logger().warning("Already handling a deep link, ignoring: " + schemeAndHost(link));
    co_return;
  }
  busy_ = true;
  bool navigated = false;
  // co_await is not allowed inside a catch block, so a failure is carried out of it. That way
  // busy_ is cleared before the exception goes on to the caller; left set, it would block later
  // links.
  std::exception_ptr failure;
  try {
    const std::optional<QUrl> normalized = normalizeDeepLinkUri(link);
    if (!normalized) {
      logger().warning("Ignoring unsupported deep link: " + schemeAndHost(link));
    } else {
      const AsyncValue<AuthState> auth = ref().read(authNotifierProvider);
      const QString host = normalized->host();
      // A settled error drops the link. An error that is being reloaded falls through: the link is
      // stored if there is no value, or handled with the value still present.
      if (auth.hasError() && !auth.isLoading()) {
        logger().error("Can't handle deep link, auth error", LogError(auth.errorOrNull()->exception));
      } else if (!auth.hasValue()) {
        logger().debug("Auth state loading, storing deep link for retry: host=" + host);
        // There is one slot, so a later link replaces the stored one. The link is kept as
        // received, since the retry normalizes it again.
        pending_ = link;
      } else {
        const bool signedIn = auth.valueOrNull()->isAuthenticated;
        std::optional<QString> target;
        // No sign-in check is made for open links; the router's redirect guards the location they
        // lead to.
        if (host == "open") {
          const QString path = normalized->path();
          if (path.isEmpty()) {
            target = HomeRoute{}.location();
          } else if (deepLinkOpenPaths().contains(path)) {
            logger().debug("Deep link: open -> " + path);
            target = path;
          } else {
            // The path is outside text and this warning is sent with the logs.
            logger().warning("Deep link 'open' blocked for a path outside the list");
          }
        } else if (host == "invite") {
          const QUrlQuery query(*normalized);
          std::optional<QString> code;
          // Full decoding undoes the percent-encoding of the normalized form: A%2BB is read as
          // A+B. A missing code leaves the optional empty, and sign-up still opens.
          if (query.hasQueryItem("code")) code = query.queryItemValue("code", QUrl::FullyDecoded);
          logger().debug(QString("Deep link: invite, isAuthenticated=") + (signedIn ? "true" : "false"));
          if (!signedIn) {
            SignUpRoute route;
            route.referralCode = code;
            navigateTo(route.location());
            navigated = true;
          } else {
            logger().debug("User already authenticated, ignoring invite deep link");
          }
        } else {
          logger().warning("Unknown deep link host");
        }
        if (target) {
          logger().info("Navigating to: " + *target);
          navigateTo(*target);
          navigated = true;
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Only a navigation is followed by the hold, during which further links are still dropped; a
  // link that led nowhere frees the service at once.
  if (navigated) co_await sleepFor(clock(), kHoldAfterNavigation);
  busy_ = false;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zorva
