/*
 * Checks the desktop subscription page, from the label and price functions to the built view and
 * what a plan button leads to. The view reports a choice through the action it is given, and the
 * tests record that choice or call the handler directly. The handler stores the plan in the Stripe
 * controller and opens a web page through a launcher, replaced here by a recording browser that
 * can refuse or throw. The last test follows the purchase sheet opener, which depends on a router
 * being alive.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "component/lottie/lottie_animation.h"
#include "components/button/zorva_button.h"
#include "components/selection/zorva_segment_control.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/theme/app_theme.h"
#include "feature/membership/data/plans.h"
#include "component/lottie/lottie_animation.h"
#include "feature/membership/presentation/desktop_subscription_view.h"
#include "feature/membership/presentation/purchase_banner.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "core/router/router_provider.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

QString subscriptionPngPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/membership";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

TEST(DesktopSubscriptionTexts, DurationLabels) {
  const auto en = buildTranslations(AppLocale::en);
  const std::pair<int, const char*> cases[] = {{720, "2 years"}, {360, "1 year"}, {90, "3 months"}, {30, "1 month"}};
  for (const auto& [days, label] : cases) EXPECT_EQ(subscriptionDurationLabel(*en, Plans::days(days)), label);
  // A length without a label is an error and not an empty text. The message carries the number of
  // days, and ADD_FAILURE is reached only if nothing was thrown.
  try {
    subscriptionDurationLabel(*en, Plans::days(45));
    ADD_FAILURE() << "45 days gave a label";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unsupported subscription duration: 45");
  }
}

TEST(DesktopSubscriptionTexts, PerMonthPrices) {
  const std::pair<MembershipTypeName, const char*> cases[] = {
      {MembershipTypeName::proY2, "US$2.88"},     {MembershipTypeName::premiumY2, "US$3.88"},
      {MembershipTypeName::proY1, "US$3.88"},     {MembershipTypeName::premiumY1, "US$4.88"},
      {MembershipTypeName::proM3, "US$6.88"},     {MembershipTypeName::premiumM3, "US$8.88"},
      {MembershipTypeName::proM1, "US$8.88"},     {MembershipTypeName::premiumM1, "US$11.88"},
  };
  for (const auto& [type, text] : cases) {
    const auto plan = Plans::findByType(type);
    // Stops the test at a type without a plan, because the next line dereferences it.
    ASSERT_TRUE(plan) << wireName(type).toStdString();
    EXPECT_EQ(perMonthPriceText(*plan), text) << wireName(type).toStdString();
  }
}

class DesktopSubscriptionViewTest : public MembershipTest {
 protected:
  // Puts the recording browser in place of the real launcher, so no test opens a page. The cast
  // gives the override the interface type. The member's initialiser has run before SetUp, so the
  // pointer is already set when the base asks for overrides.
  std::vector<ProviderOverride> extraOverrides() override {
    return {stripeUrlLauncherProvider.overrideWithValue(std::static_pointer_cast<UrlLauncher>(browser))};
  }
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
  }
  // The host owns the view and goes first, while the container the view refers to still exists.
  // Locale and animations are process-wide and are put back for later tests.
  void TearDown() override {
    delete host;
    host = nullptr;
    LocaleSettings::instance().setLocale(AppLocale::en);
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  DesktopSubscriptionView* open(DesktopSubscriptionView::PlanAction action) {
    host = new QWidget();
    host->resize(1280, 800);
    setProviderScope(host, container.get());
    view = new DesktopSubscriptionView(*container, std::move(action), host);
    view->resize(1280, 800);
    host->show();
    QApplication::processEvents();
    return view;
  }
  QString label(const QString& key) {
    auto* l = view->findChild<QLabel*>(key);
    return l ? l->text() : QString("<none>");
  }
  // Clicks the segment as a user would and confirms that the view took the choice. Index 0 is two
  // years, 2 is three months and 3 is one month. The assertions return from this helper alone, so
  // the calling test goes on after a failure.
  void chooseDuration(int index) {
    auto* seg = view->findChild<ui::ZorvaSegmentControl*>("desktop_subscription.duration_control");
    ASSERT_TRUE(seg);
    auto* item = seg->items().at(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(view->selectedIndex(), index);
  }
  // The plan cards name their button after themselves, so the card's key is enough to find it.
  void pressPlan(const char* key) {
    auto* b = view->findChild<ui::ZorvaButton*>(QString(key) + ".button");
    ASSERT_TRUE(b) << key;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    QApplication::processEvents();
  }

  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
  QWidget* host = nullptr;
  DesktopSubscriptionView* view = nullptr;
};

TEST_F(DesktopSubscriptionViewTest, PlansFollowTheChosenDuration) {
  std::vector<std::optional<PlanData>> actions;
  open([&](const std::optional<PlanData>& p) { actions.push_back(p); });
  EXPECT_EQ(view->selectedIndex(), 0);
  EXPECT_EQ(label("desktop_subscription.standard_plan.price"), "Free");
  // Two years at US$2.88 a month against US$8.88 for a single month is 67.6 percent less, and the
  // label reads 67, not 68. Premium, at 3.88 against 11.88, comes to 67.3.
  EXPECT_EQ(label("desktop_subscription.pro_plan.price"), "US$2.88/mon.");
  EXPECT_EQ(label("desktop_subscription.pro_plan.discount"), "Save 67%");
  EXPECT_EQ(label("desktop_subscription.premium_plan.price"), "US$3.88/mon.");
  EXPECT_EQ(label("desktop_subscription.premium_plan.discount"), "Save 67%");
  ASSERT_TRUE(view->grab().save(subscriptionPngPath("desktop_subscription_1280x800_en")));
  // The hero carries the purchase page's banner: 320 x 216 with the cat scaled to that height.
  auto* banner = view->findChild<PurchaseBanner*>("purchase.banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->size(), QSize(320, 216));
  // The function takes the height before the width, the reverse of QSize. Its result is in
  // fractions and is rounded to whole pixels to compare with the widget's geometry.
  EXPECT_EQ(banner->illustration()->geometry(), purchaseBannerIllustrationRect(216, 320).toRect());

  chooseDuration(3);
  EXPECT_EQ(label("desktop_subscription.pro_plan.price"), "US$8.88/mon.");
  EXPECT_EQ(label("desktop_subscription.premium_plan.price"), "US$11.88/mon.");
  // One month is the price the others are measured against, so the discount label is missing
  // altogether and not merely empty.
  EXPECT_EQ(label("desktop_subscription.pro_plan.discount"), "<none>");
  EXPECT_EQ(label("desktop_subscription.premium_plan.discount"), "<none>");

  chooseDuration(2);
  pressPlan("desktop_subscription.standard_plan");
  pressPlan("desktop_subscription.pro_plan");
  ASSERT_EQ(actions.size(), 2u);
  // The free plan reports no plan at all. The Pro button reports the plan for the duration chosen
  // at that moment, three months here.
  EXPECT_FALSE(actions[0]);
  ASSERT_TRUE(actions[1]);
  EXPECT_EQ(actions[1]->membershipType, MembershipTypeName::proM3);

  // A locale change keeps the duration and renders every text anew.
  runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::zhHans).qeltLightTheme());
  // The page is renewed some time after the locale changes, so the test waits for the English
  // price text to go.
  ASSERT_TRUE(pumpUntil([&] { return label("desktop_subscription.standard_plan.price") != "Free"; }));
  EXPECT_EQ(view->selectedIndex(), 2);
  // Back to the first duration, so that the Chinese picture shows the same state as the English
  // one.
  chooseDuration(0);
  ASSERT_TRUE(view->grab().save(subscriptionPngPath("desktop_subscription_1280x800_zh_hans")));
}

TEST_F(DesktopSubscriptionViewTest, OnlyTheLastServiceRowGoesWithoutDivider) {
  // No action is passed, and this test presses no plan button.
  open({});
  const auto last = view->findChildren<QWidget*>("desktop_subscription.feature_row.last");
  ASSERT_EQ(last.size(), 1);
  EXPECT_EQ(last[0]->accessibleName(),
            buildTranslations(AppLocale::en)->pages().desktopSubscription().features().customSolution());
  // The name is matched as a whole, so the row ending in .last is not among these 12; together
  // they make 13.
  EXPECT_EQ(view->findChildren<QWidget*>("desktop_subscription.feature_row").size(), 12);
  EXPECT_EQ(view->findChildren<QWidget*>("desktop_subscription.feature_group").size(), 4);
  // Customized services: nothing for Standard and Pro, a check for Premium.
  EXPECT_EQ(last[0]->findChildren<QWidget*>("desktop_subscription.check").size(), 1);
}

TEST_F(DesktopSubscriptionViewTest, FeatureRowsReadTheirTextsInTableOrder) {
  open({});
  QStringList rows;
  // Matching by prefix takes in the last row as well, and the children are returned in the order
  // they were built, which is what the list below checks.
  for (QWidget* w : view->findChildren<QWidget*>())
    if (w->objectName().startsWith("desktop_subscription.feature_row")) rows << w->accessibleName();
  EXPECT_EQ(rows, (QStringList{"Secure, stable VPN", "VPN servers worldwide", "Tracking interception", "Data",
                               "Network status", "Real-time defense",
                               "Protect devices from malicious attacks", "Device connections",
                               "Information protection from leakage", "Personal data protection",
                               "Tracker blocker", "24/7 Customer support", "Customized services"}));
  EXPECT_EQ(buildTranslations(AppLocale::en)->pages().desktopSubscription().features().privacyProtection(),
            "Protection");
  // The close button's tooltip follows the locale.
  auto* close = view->findChild<QWidget*>("desktop_subscription.close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->toolTip(), "Close");
  runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  // Looks the button up on each turn, because the locale change may replace the widget and a
  // pointer kept from before could be stale.
  ASSERT_TRUE(pumpUntil([&] {
    auto* c = view->findChild<QWidget*>("desktop_subscription.close");
    return c && c->toolTip() == QString::fromUtf8("关闭");
  }));
}

TEST_F(DesktopSubscriptionViewTest, PlanActionSelectsThePlanAndOpensTheLandingPage) {
  const auto before = container->read(stripeControllerProvider);
  // Without a plan the page still opens, but the stored purchase state must stay exactly as it
  // was.
  handleDesktopPlanAction(*container, std::nullopt);
  ASSERT_TRUE(pumpUntil([&] { return browser->opened.size() == 1; }));
  EXPECT_EQ(container->read(stripeControllerProvider), before);
  EXPECT_EQ(browser->opened[0].scheme(), "https");

  handleDesktopPlanAction(*container, Plans::findByType(MembershipTypeName::proM3));
  ASSERT_TRUE(pumpUntil([&] { return browser->opened.size() == 2; }));
  // With a plan the state is updated too, so the choice is known to the controller as well as to
  // the page that opens.
  EXPECT_EQ(container->read(stripeControllerProvider).membershipType, MembershipTypeName::proM3);
}

// A browser that opens neither the landing page nor the home page: the user
// is told, once; a browser that opens says nothing.
TEST_F(DesktopSubscriptionViewTest, APlanActionWhoseBrowserFailsShowsTheFailureToast) {
  struct Case {
    const char* name;
    bool answer, throws;
    std::vector<QString> toasts;
  };
  // The throwing browser is set to answer true, so the toast in that case can only come from the
  // exception.
  const Case cases[] = {
      {"opened", true, false, {}},
      {"refused", false, false, {"error: Unable to open the link. Visit our website to continue."}},
      {"throws", true, true, {"error: Unable to open the link. Visit our website to continue."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Toasts and opened links pile up in the fixture, so each case starts with both lists empty.
    toasts.clear();
    browser->opened.clear();
    browser->answer = c.answer;
    browser->throws = c.throws;
    handleDesktopPlanAction(*container, Plans::findByType(MembershipTypeName::premiumY1));
    ASSERT_TRUE(pumpUntil([&] { return !browser->opened.empty(); }));
    // The toast may come after the link was tried. When none is expected this runs its full 300
    // ms, and the ignored result leaves the verdict to the comparison below.
    pumpUntil([&] { return !toasts.empty(); }, 300);
    // Comparing the whole list also proves the count: a second toast for the second address tried
    // would fail.
    EXPECT_EQ(toasts, c.toasts);
  }
  browser->answer = true;
  browser->throws = false;
}

// The tunnel's opener pushes the sheet only onto a router a view keeps.
TEST_F(DesktopSubscriptionViewTest, TheOpenerPushesTheSheetOntoTheLiveRouter) {
  container->read(purchaseSheetOpenerProvider)();
  // The call must do nothing without a router, and must not create one merely by looking for it.
  EXPECT_FALSE(container->exists(routerProvider));
  // Holds the router alive as a view would, so the opener and this test see the same instance.
  auto kept = keep(routerProvider);
  auto router = container->read(routerProvider);
  ASSERT_TRUE(router);
  container->read(purchaseSheetOpenerProvider)();
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/PurchaseBottomSheet"; }))
      << router->currentLocation().toStdString();
}

}  // namespace
}  // namespace zorva::test
