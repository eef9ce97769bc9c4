/*
 * Checks the path from a chosen plan to an address opened in the browser. The selection is stored
 * as a preference and read back through the controller; a checkout or portal call then asks the
 * backend for a session and passes the returned address to a recording browser. Each test judges a
 * call by its result, the requests sent, the addresses launched, the toasts and the log. Failures
 * must end in false with one toast, and in the tests that look for it no session address may
 * appear in the log.
 */
#include "core/localization/locale_settings.h"
#include "core/preferences/preferences.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

const char* const kCheckoutPath = "/api/v1/private/payments/stripe/checkout-sessions";
const char* const kPortalPath = "/api/v1/private/payments/stripe/portal-sessions";
// One text for an answer without a usable address field, the other for an address that was refused
// or could not be launched. The cases below depend on the two staying distinct.
const QString kUnexpected = "error: An unknown error occurred. Please try again later.";
const QString kOpenFailed = "error: Unable to open the link. Visit our website to continue.";

class StripeTest : public MembershipTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    return {stripeUrlLauncherProvider.overrideWithValue(browser)};
  }
  void SetUp() override {
    MembershipTest::SetUp();
    LocaleSettings::instance().setLocale(AppLocale::en);
    // Holds a listener so the selected plan is not disposed between the calls of a test.
    kept = keep(stripeControllerProvider);
  }
  std::shared_ptr<StripeController> controller() {
    return container->read(stripeControllerProvider.notifier());
  }
  PlanData selected() { return container->read(stripeControllerProvider); }
  // No log line may carry a session address.
  bool addressLogged() const { return logs->anyContains("pay.invalid") || logs->anyContains("https://"); }

  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
  Subscription kept;
};

TEST_F(StripeTest, SelectionFollowsThePreferenceAndSurvivesANewContainer) {
  // With nothing stored yet the default is plan 12, which the log names as premiumY1. The test
  // returns to the same id at its end.
  EXPECT_EQ(selected().id, "12");
  EXPECT_EQ(logs->count("Selected plan loaded: MembershipTypeName.premiumY1"), 1);
  controller()->select(*Plans::findByType(MembershipTypeName::proM3));
  settle();
  EXPECT_EQ(selected().id, "22");

  // A new container over the same preferences file sees the same plan.
  kept.cancel();
  // Comes after the cancel because reopen() destroys the container that the subscription belongs
  // to. The plan read next can only come from the stored preference.
  reopen();
  EXPECT_EQ(container->read(stripeControllerProvider).id, "22");

  // A stored type that no plan sells falls back to the default plan.
  runTask(container->read(Preferences::selectedPlanId.notifier())->update(MembershipTypeName::giftY1));
  settle();
  EXPECT_EQ(container->read(stripeControllerProvider).id, "12");
}

TEST_F(StripeTest, RequestsCarryTheExactBodies) {
  controller()->select(*Plans::findByType(MembershipTypeName::proM3));
  settle();
  EXPECT_TRUE(runTask(controller()->createCheckoutSession(false)));
  EXPECT_TRUE(runTask(controller()->createPortalSession()));
  // The body carries the type name PRO_M3, not the plan's id 22, and passes on the false given for
  // subscription. The portal request sends an empty body and identifies the user by the bearer
  // token alone.
  EXPECT_EQ(lastRequest("POST", kCheckoutPath)["body"],
            R"({"membershipTypeName":"PRO_M3","subscription":false})");
  EXPECT_EQ(lastRequest("POST", kPortalPath)["body"], "");
  EXPECT_EQ(lastRequest("POST", kPortalPath)["headers"]["Authorization"], "Bearer access-0");
  ASSERT_EQ(browser->opened.size(), 2u);
  // The order of the entries shows which call opened which address: checkout first, portal second.
  EXPECT_EQ(browser->opened[0], QUrl("https://checkout.pay.invalid/c/session-1"));
  EXPECT_EQ(browser->opened[1], QUrl("https://billing.pay.invalid/p/session-1"));
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(logs->count("Successfully launched URL"), 2);
  EXPECT_EQ(
      logs->count("Creating checkout session: membershipType=MembershipTypeName.proM3, subscription=false"),
      1);
  EXPECT_EQ(logs->count("Creating checkout session: type=MembershipTypeName.proM3, subscription=false"), 1);
  EXPECT_EQ(logs->count("Checkout session created"), 1);
  EXPECT_EQ(logs->count("Portal session created"), 1);
  EXPECT_FALSE(addressLogged());
}

TEST_F(StripeTest, AnswersThatOpenNothing) {
  struct Case {
    const char* name;
    json state;
    bool portal;
    bool launcherAnswer;
    bool launcherThrows;
    QString toast;
    // How many calls reach the browser's launch(). It is 0 when the address is missing or refused
    // beforehand, and 1 when the launch itself fails; the recording browser notes the address
    // before it throws, so the throwing case counts as 1 as well.
    std::size_t launches;
  };
  const std::vector<Case> cases{
      {"no checkoutUrl", {{"checkoutUrl", "missing"}}, false, true, false, kUnexpected, 0},
      {"checkoutUrl not a text", {{"checkoutUrl", "number"}}, false, true, false, kUnexpected, 0},
      {"no portalUrl", {{"portalUrl", "missing"}}, true, true, false, kUnexpected, 0},
      {"plain http", {{"checkoutUrl", "http"}}, false, true, false, kOpenFailed, 0},
      {"relative address", {{"portalUrl", "/billing"}}, true, true, false, kOpenFailed, 0},
      {"another scheme", {{"checkoutUrl", "file:///etc/passwd"}}, false, true, false, kOpenFailed, 0},
      {"launcher answers false", {{"checkoutUrl", nullptr}}, false, false, false, kOpenFailed, 1},
      {"launcher throws", {{"portalUrl", nullptr}}, true, true, true, kOpenFailed, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears both address overrides first, so the one set by the previous row cannot leak into
    // this one. A row that gives nullptr keeps the backend's usual address and fails only at the
    // launcher.
    setMembership({{"checkoutUrl", nullptr}, {"portalUrl", nullptr}});
    setMembership(c.state);
    browser->opened.clear();
    browser->answer = c.launcherAnswer;
    browser->throws = c.launcherThrows;
    toasts.clear();
    const bool opened =
        runTask(c.portal ? controller()->createPortalSession() : controller()->createCheckoutSession(true));
    EXPECT_FALSE(opened);
    EXPECT_EQ(browser->opened.size(), c.launches);
    EXPECT_EQ(toasts, std::vector<QString>{c.toast});
  }
  // The counts add up to the eight rows: two checkout answers without a usable address, one such
  // portal answer, and five addresses that were refused or failed to launch. A new row changes one
  // of these sums.
  EXPECT_EQ(logs->count("Failed to create checkout session"), 2);
  EXPECT_EQ(logs->count("Failed to create portal session"), 1);
  EXPECT_EQ(logs->count("Unexpected error launching URL"), 5);
  EXPECT_FALSE(addressLogged());
}

TEST_F(StripeTest, AnHttpErrorIsTheFailureToast) {
  backend.script("POST", kCheckoutPath, 503, {{"message", "down"}}, 3);
  EXPECT_FALSE(runTask(controller()->createCheckoutSession(true)));
  // A 503 answer yields no address, so the browser is never asked. The call still returns false,
  // with a single error toast, instead of throwing.
  EXPECT_TRUE(browser->opened.empty());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_TRUE(toasts[0].startsWith("error: "));
}

}  // namespace
}  // namespace zorva::test
