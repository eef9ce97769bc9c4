/*
 * Keeps the selected plan in step with a stored preference and takes the user to hosted payment
 * pages. Selecting a plan only writes the preference; the state changes when build() runs again
 * because it watches that value. Both session calls follow one path: ask the service for a
 * session, then hand the returned address to openUrl(), which checks it and passes it to the
 * launcher. A failure at either stage is logged, shown as a toast and returned as false.
 */
#include "feature/membership/presentation/stripe_controller.h"

#include "core/error/app_failures.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/toast/toasts.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/data/stripe_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

// Watching the preference, not just reading it, makes a later write rebuild the state. A stored
// type that matches no known plan gives the default plan, so the state is never empty.
PlanData StripeController::build() {
  const MembershipTypeName type = ref().watch(Preferences::selectedPlanId);
  logger().debug("Selected plan loaded: " + enumText(type));
  if (auto plan = Plans::findByType(type)) return *plan;
  return Plans::defaultPlan();
}

void StripeController::select(const PlanData& plan) {
  // The write runs synchronously up to its end; nothing here waits for it.
  startTask("stripe_controller: ref",
            ref().read(Preferences::selectedPlanId.notifier())->update(plan.membershipType));
}

QCoro::Task<bool> StripeController::createCheckoutSession(bool subscription) {
  const auto self = this->self<StripeController>();
  // Taken before the first suspension, so a plan chosen while the request is under way does not
  // change what is bought.
  const MembershipTypeName type = state().membershipType;
  logger().debug("Creating checkout session: membershipType=" + enumText(type) +
                 ", subscription=" + (subscription ? "true" : "false"));
  auto service = ref().read(stripeServiceProvider);
  auto translations = ref().read(translationsProvider);
  const auto result = co_await service->createCheckoutSession(type, subscription);
  if (result.isError()) {
    logger().error("Failed to create checkout session", LogError(result.failureOrNull()));
    showFailureToast(result.failure(), *translations);
    co_return false;
  }
  co_return co_await openUrl(result.value().checkoutUrl);
}

QCoro::Task<bool> StripeController::createPortalSession() {
  const auto self = this->self<StripeController>();
  logger().debug("Creating portal session");
  auto service = ref().read(stripeServiceProvider);
  auto translations = ref().read(translationsProvider);
  const auto result = co_await service->createPortalSession();
  if (result.isError()) {
    logger().error("Failed to create portal session", LogError(result.failureOrNull()));
    showFailureToast(result.failure(), *translations);
    co_return false;
  }
  co_return co_await openUrl(result.value().portalUrl);
}

// QUrl keeps the scheme in lower case, so an address typed with an upper-case scheme still passes.
// The host check refuses an https address that has only a path.
bool StripeController::isOpenablePaymentUrl(const QUrl& url) {
  return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") &&
         !url.host().isEmpty();
}

QCoro::Task<bool> StripeController::openUrl(QString text) {
  const auto self = this->self<StripeController>();
  auto launcher = ref().read(stripeUrlLauncherProvider);
  auto translations = ref().read(translationsProvider);
  // The address itself stays out of every log line.
  QString problem;
  // Strict parsing leaves a malformed address invalid instead of repairing it, so the check below
  // refuses it.
  const QUrl url(text, QUrl::StrictMode);
  if (!isOpenablePaymentUrl(url)) {
    problem = QStringLiteral("the payment address is not an absolute https address");
  } else {
    std::exception_ptr error;
    bool opened = false;
    // An exception ends here as text and joins the same failure path as a refused address or a
    // launch that returns false.
    try {
      opened = co_await launcher->launch(url);
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      problem = exceptionText(error);
    } else if (!opened) {
      // The launcher's "not opened" is a failure too: nothing else tells the user.
      problem = QStringLiteral("the system browser did not open the payment page");
    } else {
      logger().info("Successfully launched URL");
      co_return true;
    }
  }
  // The user gets one general translated message; the particular problem goes only to the log.
  const UnexpectedInfraFailure failure = InfraFailure::unexpected(QVariant(problem), makeStackTrace({}));
  showErrorToastNoContext(translations->pages().purchase().errors().openUrlFailed());
  logger().error("Unexpected error launching URL", LogError(failure.clone()));
  co_return false;
}

const Provider<std::shared_ptr<UrlLauncher>> stripeUrlLauncherProvider("stripeUrlLauncherProvider", [](Ref) {
  return platformUrlLauncher();
});

const NotifierProvider<StripeController> stripeControllerProvider("stripeControllerProvider",
                                                                  Lifetime::autoDispose);

}  // namespace zorva
