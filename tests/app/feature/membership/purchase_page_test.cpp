// The narrow purchase road: plan selector, purchase bar, checkout sheet, and
// the page that holds them.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "../account/support/account_fixtures.h"
#include "component/button/qelt_button.h"
#include "component/text/app_text.h"
#include "component/text/inline_text_view.h"
#include "components/display/zorva_card.h"
#include "components/selection/zorva_segment_control.h"
#include "core/database/app_database_provider.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/router/router_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/app_theme.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/presentation/custom_expandable_panel.h"
#include "feature/membership/presentation/plan_card.h"
#include "feature/membership/presentation/purchase_animated_app_bar.h"
#include "feature/membership/presentation/purchase_banner.h"
#include "feature/membership/presentation/purchase_bottom_bar.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/membership/presentation/purchase_tips_card.h"
#include "feature/membership/presentation/stripe_api_bottom_sheet.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/membership/presentation/subscription_plan_selector.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/data/user_service.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/router/router.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sheet_route.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

const char* const kCheckoutPath = "/api/v1/private/payments/stripe/checkout-sessions";

QString purchasePngPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/membership";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// Throws for a type that is not on sale, such as giftY1, instead of dereferencing an empty
// optional, so the test fails with a message at that point.
PlanData plan(MembershipTypeName type) {
  auto p = Plans::findByType(type);
  if (!p) throw std::logic_error("no plan");
  return *p;
}

// The start of the type's name decides: PRO_M1 is pro, PREMIUM_Y1 is premium, and a name with
// neither start is standard. OTHER_PRO_M1 therefore counts as standard although it contains PRO. A
// user without a line does not match a pro plan either.
TEST(PurchaseBarRules, SameLevelByTheTypesOwnName) {
  const struct {
    std::optional<LineType> line;
    MembershipTypeName type;
    bool same;
  } cases[] = {
      {LineType::pro, MembershipTypeName::proM1, true},
      {LineType::pro, MembershipTypeName::proY2, true},
      {LineType::pro, MembershipTypeName::premiumY1, false},
      {LineType::premium, MembershipTypeName::premiumM3, true},
      {LineType::premium, MembershipTypeName::proY1, false},
      // Neither word at the start: standard, whatever the rest says.
      {LineType::standard, MembershipTypeName::otherProM1, true},
      {LineType::standard, MembershipTypeName::giftY1, true},
      {LineType::standard, MembershipTypeName::proM3, false},
      {LineType::standard, MembershipTypeName::premiumY2, false},
      {std::nullopt, MembershipTypeName::proM1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(enumName(c.type).toStdString());
    EXPECT_EQ(isSameMembershipLevel(c.line, c.type), c.same);
  }
}

// One row is disabled: portal capability, a running subscription, and a chosen plan of the user's
// own line. Change one of these and the button can be pressed. Its text then depends on the line:
// the same line reads "Get again", another or none "Get now", except that full capability reads
// "Get now" even for the same line. A blocked user's button stays enabled because its tap is what
// brings up the notice.
TEST(PurchaseBarRules, LabelAndEnabledState) {
  const auto en = buildTranslations(AppLocale::en);
  using C = PaymentCapability;
  using T = MembershipTypeName;
  const struct {
    const char* name;
    PurchaseBarState state;
    bool disabled;
    const char* label;
  } cases[] = {
      {"portal, pro subscription, pro plan",
       {false, C::customerPortalOnly, T::proY1, T::proM3, true, LineType::pro},
       true,
       "Current plan"},
      {"portal, pro subscription, premium plan",
       {false, C::customerPortalOnly, T::proY1, T::premiumY1, true, LineType::pro},
       false,
       "Get now"},
      {"portal, no subscription, premium line",
       {false, C::customerPortalOnly, std::nullopt, T::premiumM1, false, LineType::premium},
       false,
       "Get again"},
      {"portal, subscription stopped",
       {false, C::customerPortalOnly, T::proY1, T::proM3, false, LineType::pro},
       false,
       "Get again"},
      {"full, everything matching",
       {false, C::full, T::proY1, T::proM3, true, LineType::pro},
       false,
       "Get now"},
      {"full, no subscription, same line",
       {false, C::full, std::nullopt, T::proM3, false, LineType::pro},
       false,
       "Get now"},
      {"one-time, pro line",
       {false, C::onetimeOnly, std::nullopt, T::proY2, false, LineType::pro},
       false,
       "Get again"},
      {"one-time, no line",
       {false, C::onetimeOnly, std::nullopt, T::proY2, false, std::nullopt},
       false,
       "Get now"},
      {"standard line, pro plan",
       {false, C::onetimeOnly, std::nullopt, T::proM1, false, LineType::standard},
       false,
       "Get now"},
      {"portal, no line",
       {false, C::customerPortalOnly, T::proY1, T::proM3, true, std::nullopt},
       false,
       "Get now"},
      {"blocked, pro line",
       {false, C::blocked, std::nullopt, T::proM1, false, LineType::pro},
       false,
       "Get again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isPurchaseButtonDisabled(c.state), c.disabled);
    EXPECT_EQ(purchaseButtonText(c.state, *en), c.label);
  }
}

// Each known capability has its own action, and a value outside the enum falls to the blocked
// notice, so an unknown capability does not start a payment.
TEST(PurchaseCapability, TheActionFollowsTheEnumPosition) {
  const std::pair<PaymentCapability, PurchaseAction> cases[] = {
      {PaymentCapability::full, PurchaseAction::checkout},
      {PaymentCapability::onetimeOnly, PurchaseAction::oneTimeCheckout},
      {PaymentCapability::customerPortalOnly, PurchaseAction::billingPortal},
      {PaymentCapability::blocked, PurchaseAction::blockedNotice},
  };
  // The count ties the table to the enum: a new enumerator fails here until it gets a row.
  ASSERT_EQ(enumValues<PaymentCapability>().size(), std::size(cases));
  for (const auto& [capability, action] : cases) EXPECT_EQ(purchaseActionFor(capability), action);
  // A value after customerPortalOnly that this build does not know yet.
  EXPECT_EQ(purchaseActionFor(static_cast<PaymentCapability>(7)), PurchaseAction::blockedNotice);
}

// The monthly amount is the price divided by the months: 93.12 / 24 = 3.88 for PREMIUM_Y2 and
// 20.64 / 3 = 6.88 for PRO_M3. The original amount is not divided; it is the sum for the whole
// term, 285.12 in the first row.
TEST(PurchaseAmounts, PerMonthAndOriginalPrices) {
  using T = MembershipTypeName;
  const struct {
    T type;
    const char* card;      // plan card, "$" and two decimals
    const char* checkout;  // checkout summary's monthly amount
    const char* original;  // struck through, shortest form
  } cases[] = {
      {T::premiumY2, "$3.88", "3.88", "285.12"},  {T::proY2, "$2.88", "2.88", "212.12"},
      {T::premiumY1, "$4.88", "4.88", "142.56"},  {T::proY1, "$3.88", "3.88", "106.56"},
      {T::premiumM3, "$8.88", "8.88", "35.64"},   {T::proM3, "$6.88", "6.88", "26.64"},
      {T::premiumM1, "$11.88", "11.88", "11.88"}, {T::proM1, "$8.88", "8.88", "8.88"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(enumName(c.type).toStdString());
    const PlanData p = plan(c.type);
    EXPECT_EQ(planCardMonthlyPrice(p), c.card);
    EXPECT_EQ(checkoutMonthlyAmountText(p), c.checkout);
    EXPECT_EQ(shortestDecimalText(p.originalPrice), c.original);
  }
  // Shortest means no padding and no rounding away of digits.
  EXPECT_EQ(shortestDecimalText(120.0), "120");
  EXPECT_EQ(shortestDecimalText(29.9), "29.9");
  // The sum of these two doubles is not the double nearest to 0.3, so the shortest text that reads
  // back to the same value needs 17 digits.
  EXPECT_EQ(shortestDecimalText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(checkoutAmountText(58.56), "58.56");
}

// Terms of 12 and 24 months are worded in years, 24 / 12 = 2, while 1 and 3 stay months. Russian
// is the demanding column: its noun changes between 1 and 3 months and again between 1 and 2
// years.
TEST(PurchaseSummaryTexts, PlanLengthTotalMonthlyAndUpgrade) {
  const auto en = buildTranslations(AppLocale::en);
  const auto zh = buildTranslations(AppLocale::zhHans);
  const auto ru = buildTranslations(AppLocale::ru);
  const auto hant = buildTranslations(AppLocale::zhHant);
  const struct {
    int months;
    const char *en, *zh, *ru;
  } lengths[] = {{1, "1 month", "1 个月", "1 месяц"},
                 {3, "3 months", "3 个月", "3 месяца"},
                 {12, "1 year membership", "1 年会员", "Подписка на 1 год"},
                 {24, "2 year membership", "2 年会员", "Подписка на 2 года"}};
  for (const auto& l : lengths) {
    EXPECT_EQ(checkoutPlanLengthText(*en, l.months), l.en);
    EXPECT_EQ(checkoutPlanLengthText(*zh, l.months), QString::fromUtf8(l.zh));
    EXPECT_EQ(checkoutPlanLengthText(*ru, l.months), QString::fromUtf8(l.ru));
  }
  // The Traditional table carries these payment rows in the Simplified characters.
  EXPECT_EQ(hant->pages().purchase().stripe().totalAmount("58.56"), QString::fromUtf8("合计：US$58.56"));
  EXPECT_EQ(hant->pages().purchase().stripe().upgradeEffectiveHint("Premium"),
            QString::fromUtf8("升级至 Premium 将立即生效。"));
  const auto& st = en->pages().purchase().stripe();
  EXPECT_EQ(st.totalAmount(checkoutAmountText(plan(MembershipTypeName::premiumY1).price)), "Total: US$58.56");
  EXPECT_EQ(st.perMonthAmount(checkoutMonthlyAmountText(plan(MembershipTypeName::premiumY1))),
            "(US$4.88/month)");
  EXPECT_EQ(st.perMonthAmount(checkoutMonthlyAmountText(plan(MembershipTypeName::premiumY2))),
            "(US$3.88/month)");

  const struct {
    bool proActive;
    MembershipTypeName type;
    bool line;
  } upgrades[] = {{true, MembershipTypeName::premiumY1, true},
                  {true, MembershipTypeName::premiumM1, true},
                  {true, MembershipTypeName::proY1, false},
                  {false, MembershipTypeName::premiumY1, false}};
  for (const auto& u : upgrades) EXPECT_EQ(showsUpgradeLine(u.proActive, plan(u.type)), u.line);
  EXPECT_EQ(st.upgradeEffectiveHint("Premium"), "Upgrade to Premium takes effect immediately.");
}

// The results fit 420 / 375 of the width, or 464 / 375 with the flag set, held between two limits.
// At 200 the ratios would give 224 and about 247, so the floors of 330 and 360 apply. At 900 the
// height is the one for a width of 600: 600 * 464 / 375 = 742.4.
TEST(PlanSelectorSizing, FallbackHeightBeforeAnyMeasurement) {
  const struct {
    double width;
    bool wide;
    double height;
  } cases[] = {{375, false, 420}, {375, true, 464},  {200, false, 330},
               {200, true, 360},  {900, false, 672}, {900, true, 742.4}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(planPagesFallbackHeight(c.width, c.wide), c.height) << c.width;
  const auto en = buildTranslations(AppLocale::en);
  // A duration outside the catalogue throws. ADD_FAILURE catches a call that returns normally, and
  // the expected message names days, not the microseconds a duration is held in.
  try {
    planDurationLabel(*en, Plans::days(45));
    ADD_FAILURE() << "45 days gave a label";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unexpected duration: 45");
  }
}

// Sizes scale with the height, starting from 244. Twice the height doubles the side, 200 to 400,
// and the top, 54 to 108. The picture's centre lies right of the middle by 70.5 at 244 and by 141
// at 488, so x there is 187.5 + 141 - 200 = 128.5. Extra width moves it by half of itself: 100
// more gives 50.
TEST(PurchaseBannerGeometry, TheCatScalesWithTheHeightAndCentres) {
  EXPECT_EQ(purchaseBannerIllustrationRect(244, 375), QRectF(158, 54, 200, 200));
  EXPECT_EQ(purchaseBannerIllustrationRect(488, 375), QRectF(128.5, 108, 400, 400));
  EXPECT_EQ(purchaseBannerIllustrationRect(244, 475), QRectF(208, 54, 200, 200));
}

// Common ground for the purchase widgets: a recorder stands in for the browser, the widgets'
// delays run on a clock the test moves, and one host window holds what is shown.
class PurchaseViewTest : public MembershipTest {
 protected:
  // The browser member is made by its initializer, so it exists before any set-up code can ask for
  // the overrides. The cast gives the provider the launcher type it expects.
  std::vector<ProviderOverride> extraOverrides() override {
    return {stripeUrlLauncherProvider.overrideWithValue(std::static_pointer_cast<UrlLauncher>(browser))};
  }
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
    keptPlan = keep(stripeControllerProvider);
  }
  // The host goes first because its widgets refer to the container and to pageClock. Locale, theme
  // and the animation switch are shared by the whole process, so they return to fixed values for
  // whichever test runs next.
  void TearDown() override {
    delete host;
    host = nullptr;
    LocaleSettings::instance().setLocale(AppLocale::en);
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  QWidget* makeHost(QSize size) {
    host = new QWidget();
    host->resize(size);
    setProviderScope(host, container.get());
    return host;
  }
  // Shows the host, not the widget: a child added before its host is shown appears together with
  // it. Running the events and settling afterwards lets the layout finish before a test measures
  // anything.
  void show(QWidget* w, QSize size) {
    w->resize(size);
    host->show();
    QApplication::processEvents();
    settle();
  }
  void toChinese() {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::zhHans).qeltLightTheme());
    settle();
    QApplication::processEvents();
  }
  // Looks the name up as a plain widget and then casts, which also works for types without a
  // meta-object of their own. A missing or wrongly typed widget is reported and comes back as
  // null. EXPECT is used because the fatal ASSERT form does not compile in a function that returns
  // a value.
  template <typename W = QWidget>
  W* child(QWidget* root, const QString& name) {
    auto* w = dynamic_cast<W*>(root->findChild<QWidget*>(name));
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  // Gives a marker text for a widget that is missing or of another type, so a test can assert
  // absence, and an empty label is not mistaken for a missing one.
  QString textOf(QWidget* root, const QString& name) {
    // Found as widgets: the view's own types carry no meta-object.
    QWidget* w = root->findChild<QWidget*>(name);
    if (auto* a = dynamic_cast<AppText*>(w)) return a->text();
    if (auto* l = dynamic_cast<QLabel*>(w)) return l->text();
    return "<none>";
  }
  // Sends mouse events to the widget's centre, so its own event handling is tested too, unlike a
  // direct call of a tap handler. On null the ASSERT leaves this helper only; the test itself goes
  // on.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
  }

  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
  // Time stands still until a test advances it, which makes limits such as 99 against 100 ms
  // exact.
  FakeClock pageClock;
  QWidget* host = nullptr;
  Subscription keptPlan;
};

TEST_F(PurchaseViewTest, HeaderAndCloseButtonFollowTheScrollOffset) {
  makeHost(QSize(420, 860));
  auto* page = new PurchaseBottomSheet(*container, host, pageClock);
  show(page, QSize(420, 860));
  ASSERT_FALSE(page->isDesktopLayout());
  EXPECT_DOUBLE_EQ(page->bannerHeight(), 258);
  // Nothing listens until 100 ms after the first frame.
  EXPECT_FALSE(page->listenersInstalled());
  // 99 ms is still too early and one more is enough, which pins the delay from both sides.
  pageClock.advance(Milliseconds(99));
  EXPECT_FALSE(page->listenersInstalled());
  pageClock.advance(Milliseconds(1));
  ASSERT_TRUE(page->listenersInstalled());
  ASSERT_TRUE(page->headerBase());
  const double d = *page->headerBase();
  EXPECT_DOUBLE_EQ(d, 258 - 48);
  // Both values run evenly from 0 to 1 along the scroll offset. The header starts at d + 12 and
  // takes 24, so d + 24 gives 12 / 24 = 0.5. The icon starts at d - 16 and takes 74, so d + 24
  // gives 40 / 74. The header counts as opaque once it reaches 1; at d + 35.5 it does not yet. The
  // last row returns to the top to show that nothing sticks.
  const struct {
    double offset;
    double header, icon;
    bool opaque;
  } steps[] = {
      {d - 16, 0, 0, false},           {d + 12, 0, 28.0 / 74, false},
      {d + 24, 0.5, 40.0 / 74, false}, {d + 35.5, 23.5 / 24, 51.5 / 74, false},
      {d + 36, 1, 52.0 / 74, true},    {d + 58, 1, 1, true},
      {d + 300, 1, 1, true},           {0, 0, 0, false},
  };
  auto& engine = page->scrollView()->engine();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.offset - d);
    engine.jumpTo(s.offset);
    EXPECT_DOUBLE_EQ(page->headerProgress(), s.header);
    EXPECT_DOUBLE_EQ(page->iconProgress(), s.icon);
    EXPECT_EQ(page->isHeaderOpaque(), s.opaque);
  }
  // Jumps are no scroll activity: the bar keeps its rule hidden.
  EXPECT_FALSE(page->isScrolling());
  EXPECT_EQ(page->appBar()->look().background, QColor(255, 255, 255, 0));
}

// A further move restarts the 100 ms wait. The second move comes at 60, so at 159 the rule is
// still up although more than 100 ms have passed since the first one, and at 160 it goes. The drag
// is still held then: the time since the last move counts, not the release, which is why endDrag
// comes last.
TEST_F(PurchaseViewTest, ScrollingShowsTheBarRuleUntil100MsAfterTheLastMove) {
  makeHost(QSize(420, 860));
  auto* page = new PurchaseBottomSheet(*container, host, pageClock);
  show(page, QSize(420, 860));
  pageClock.advance(Milliseconds(100));
  ASSERT_TRUE(page->listenersInstalled());
  auto& engine = page->scrollView()->engine();
  engine.beginDrag();
  engine.updateDrag(-30);
  EXPECT_TRUE(page->isScrolling());
  EXPECT_TRUE(page->bar()->state().isScrolling);
  EXPECT_DOUBLE_EQ(page->bar()->ruleOpacity(), 1);
  pageClock.advance(Milliseconds(60));
  engine.updateDrag(-10);
  pageClock.advance(Milliseconds(99));
  EXPECT_TRUE(page->isScrolling());
  pageClock.advance(Milliseconds(1));
  EXPECT_FALSE(page->isScrolling());
  EXPECT_DOUBLE_EQ(page->bar()->ruleOpacity(), 0);
  engine.endDrag(0);
}

TEST_F(PurchaseViewTest, AWideWindowShowsTheDesktopViewAndNoScrollEffects) {
  makeHost(QSize(1280, 800));
  auto* page = new PurchaseBottomSheet(*container, host, pageClock);
  show(page, QSize(1280, 800));
  EXPECT_TRUE(page->isDesktopLayout());
  EXPECT_TRUE(page->findChild<QWidget*>("desktop_subscription"));
  // 200 ms is twice the delay after which the narrow page starts listening, so the missing
  // listeners are not a matter of too little time. This layout has no scroll view to listen to.
  pageClock.advance(Milliseconds(200));
  EXPECT_FALSE(page->listenersInstalled());
  EXPECT_FALSE(page->scrollView());
}

// The pager takes the largest of the four measured heights, rounded to whole pixels, and gives it
// to all of its pages.
TEST_F(PurchaseViewTest, PlanPagesShareTheTallestMeasuredHeight) {
  makeHost(QSize(375, 860));
  auto* selector = new SubscriptionPlanSelector(*container, host);
  show(selector, QSize(375, 700));
  const auto tallest = selector->maxMeasuredPageHeight();
  ASSERT_TRUE(tallest);
  ASSERT_EQ(selector->pageHeights().size(), 4u);
  EXPECT_GT(*tallest, 200);
  EXPECT_EQ(selector->pager()->height(), static_cast<int>(std::lround(*tallest)));
  // One page growing grows them all, even while another page shows.
  ASSERT_EQ(selector->selectedDurationIndex(), 1);
  EXPECT_TRUE(selector->setPageHeight(3, *tallest + 40));
  EXPECT_EQ(selector->pager()->height(), static_cast<int>(std::lround(*tallest + 40)));
  for (QWidget* p : selector->pager()->pages()) EXPECT_EQ(p->height(), selector->pager()->height());
  // Changes under 0.5 do not count.
  const double h0 = selector->pageHeights().at(0);
  ASSERT_GT(h0, 0);
  // The return value tells whether the height was taken. A rise of 0.49 is ignored and one of 0.5
  // counts. A height of 0 is refused as well, although it differs from the old one by far more
  // than 0.5.
  EXPECT_FALSE(selector->setPageHeight(0, h0 + 0.49));
  EXPECT_FALSE(selector->setPageHeight(0, 0));
  EXPECT_TRUE(selector->setPageHeight(0, h0 + 0.5));

  // A tab selects that duration's first plan; a swipe does the same.
  selector->tapTab(2);
  settle();
  // Index 2 is 90 days, where the catalogue lists premium before pro, so the premium plan comes
  // first.
  EXPECT_EQ(container->read(stripeControllerProvider).membershipType, MembershipTypeName::premiumM3);
  EXPECT_FALSE(selector->isTabAnimating());
  selector->pager()->onPageChanged(3);
  settle();
  EXPECT_EQ(selector->selectedDurationIndex(), 3);
  EXPECT_EQ(container->read(stripeControllerProvider).membershipType, MembershipTypeName::premiumM1);
}

TEST_F(PurchaseViewTest, CheckoutSummaryAmountsAndOptions) {
  makeHost(QSize(420, 860));
  auto* sheet = new StripeApiBottomSheet(*container, false, host, pageClock);
  show(sheet, QSize(420, 860));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::subscription);
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.total"), "Total: US$58.56");
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_collapsed_420x860_en")));

  click(child(sheet, "stripe_sheet.summary.expand"));
  ASSERT_TRUE(sheet->isSummaryExpanded());
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.length"), "1 year membership (US$4.88/month)");
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.price"), "US$58.56");
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.plan"), "Premium Subscription (auto-renewal)");
  // Nobody's Pro line runs here: no upgrade line.
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.upgrade"), "<none>");
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_expanded_420x860_en")));

  // The scrim collapses it; the one-time panel takes over.
  click(child(sheet, "stripe_sheet.scrim"));
  EXPECT_FALSE(sheet->isSummaryExpanded());
  click(child<CustomExpandablePanel>(sheet, "stripe_sheet.single_panel")->card());
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::single);

  container->read(stripeControllerProvider.notifier())->select(plan(MembershipTypeName::premiumY2));
  settle();
  sheet->setSummaryExpanded(true);
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.length"), "2 year membership (US$3.88/month)");
  EXPECT_EQ(textOf(sheet, "stripe_sheet.summary.plan"), "Premium One-time purchase");

  toChinese();
  sheet->setSummaryExpanded(false);
  sheet->setSummaryExpanded(true);
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_expanded_420x860_zh_hans")));
  sheet->setSummaryExpanded(false);
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_collapsed_420x860_zh_hans")));
}

// Opened as the purchase page opens it, the sheet rises to the height it
// may take in every state: both options, the one-time choice alone, the
// summary expanded and collapsed again, in the narrow and desktop windows.
TEST_F(PurchaseViewTest, TheCheckoutSheetTakesItsHeightInEveryState) {
  auto kept = keep(routerProvider);
  auto router = container->read(routerProvider);
  for (const QSize size : {QSize(420, 860), QSize(1024, 720), QSize(1280, 800)}) {
    for (const bool oneTimeOnly : {false, true}) {
      SCOPED_TRACE(QString("%1x%2 %3").arg(size.width()).arg(size.height()).arg(oneTimeOnly).toStdString());
      makeHost(size);
      QWidget* view = router->view();
      view->setParent(host);
      router->go("/TermsOfService");
      view->show();
      show(view, size);
      // The builder hands the flag on, so with oneTimeOnly the sheet comes up with the
      // subscription closed off. It names no parent for the sheet, as the route takes it in.
      showStripeApiBottomSheet(
          view, [this](QWidget*, bool disable) -> QWidget* { return new StripeApiBottomSheet(*container, disable); },
          oneTimeOnly);
      StripeApiBottomSheet* sheet = nullptr;
      ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : host->findChildren<QWidget*>("stripe_sheet"))
          if (w->isVisible()) sheet = dynamic_cast<StripeApiBottomSheet*>(w);
        return sheet != nullptr;
      }));
      settle();
      auto* route = dynamic_cast<SheetRoute*>(ui::ZorvaDialogRoute::of(sheet));
      ASSERT_TRUE(route);
      const QString tag = QString("checkout_route_%1_%2x%3").arg(oneTimeOnly ? "one_time" : "both").arg(size.width()).arg(size.height());
      // Collapsed comes twice because the second time it follows an expansion, and the sheet must
      // still fill its height. The later collapsed picture replaces the first, since both have the
      // same name.
      for (const bool expanded : {false, true, false}) {
        sheet->setSummaryExpanded(expanded);
        settle();
        QApplication::processEvents();
        EXPECT_EQ(route->surface()->height(), route->heightLimit()) << expanded;
        EXPECT_GT(sheet->height(), 300) << expanded;
        // The pay button stands whole inside the window.
        const QRect pay(sheet->payButton()->mapTo(host, QPoint()), sheet->payButton()->size());
        EXPECT_TRUE(host->rect().contains(pay)) << expanded;
        EXPECT_GT(pay.height(), 0);
        ASSERT_TRUE(host->grab().save(purchasePngPath(tag + (expanded ? "_expanded" : "_collapsed") + "_en")));
      }
      route->pop();
      settle();
      // The view comes from the router and is used again in the next round. It must leave the host
      // first, because deleting the host deletes its children.
      view->setParent(nullptr);
      delete host;
      host = nullptr;
    }
  }
}

// With the flag set the one-time panel starts open, and the subscription panel stays in place but
// cannot be chosen.
TEST_F(PurchaseViewTest, WithSubscriptionDisabledOnlyOneTimeRemains) {
  makeHost(QSize(420, 860));
  auto* sheet = new StripeApiBottomSheet(*container, true, host, pageClock);
  show(sheet, QSize(420, 860));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::single);
  auto* sub = child<CustomExpandablePanel>(sheet, "stripe_sheet.subscription_panel");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->params().disabled);
  EXPECT_EQ(sub->leadingIcon().tint, QColor(0xFFA8A7B0));
  EXPECT_EQ(sub->body()->findChildren<QWidget*>().size(), 0);
  EXPECT_TRUE(sheet->findChild<QWidget*>("stripe_sheet.disabled_hint"));
  click(sub->card());
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::single);
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_subscription_disabled_420x860_en")));
  toChinese();
  ASSERT_TRUE(sheet->grab().save(purchasePngPath("checkout_subscription_disabled_420x860_zh_hans")));
}

TEST_F(PurchaseViewTest, NarrowPagePictures) {
  makeHost(QSize(420, 860));
  auto* page = new PurchaseBottomSheet(*container, host, pageClock);
  show(page, QSize(420, 860));
  pageClock.advance(Milliseconds(100));
  settle();
  EXPECT_EQ(page->bar()->button()->qeltParams().text, "Get now");
  ASSERT_TRUE(page->grab().save(purchasePngPath("purchase_top_420x860_en")));
  // 700 is well beyond the offset at which the header and the close button are fully shown, d + 58
  // = 268 in the scroll test, so the picture has the bar in its final state.
  page->scrollView()->engine().jumpTo(700);
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(purchasePngPath("purchase_scrolled_420x860_en")));
  toChinese();
  page->scrollView()->engine().jumpTo(0);
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(purchasePngPath("purchase_top_420x860_zh_hans")));
  page->scrollView()->engine().jumpTo(700);
  QApplication::processEvents();
  ASSERT_TRUE(page->grab().save(purchasePngPath("purchase_scrolled_420x860_zh_hans")));
}

// How the summary and the panels stand once nothing moves any more.
struct CheckoutLook {
  int summaryHeight;
  double radius;
  QColor rule;
  double shade;
  // A reveal of 1 is a fully open body and 0 a closed one; the chevron rests at 90 when open and
  // at -90 when closed.
  double subscriptionReveal, singleReveal;
  double subscriptionAngle, singleAngle;
};

// The values are matched to the fields by position, so a new or moved field in CheckoutLook needs
// the same change here.
CheckoutLook lookOf(StripeApiBottomSheet* sheet) {
  return {sheet->summary()->height(),          sheet->summaryCornerRadius(),
          sheet->summaryRuleColor(),           sheet->scrimShade(),
          sheet->subscriptionPanel()->bodyReveal(), sheet->singlePanel()->bodyReveal(),
          sheet->subscriptionPanel()->shownChevronAngle(), sheet->singlePanel()->shownChevronAngle()};
}

// Compares for equality even on doubles: an animation that has ended must land exactly on the
// resting values, not close to them. The trace names the step, since the same looks are compared
// several times.
void expectLook(const CheckoutLook& got, const CheckoutLook& want, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(got.summaryHeight, want.summaryHeight);
  EXPECT_EQ(got.radius, want.radius);
  EXPECT_EQ(got.rule, want.rule);
  EXPECT_EQ(got.shade, want.shade);
  EXPECT_EQ(got.subscriptionReveal, want.subscriptionReveal);
  EXPECT_EQ(got.singleReveal, want.singleReveal);
  EXPECT_EQ(got.subscriptionAngle, want.subscriptionAngle);
  EXPECT_EQ(got.singleAngle, want.singleAngle);
}

// Summary and panels are animated separately, so waiting for one alone could read a panel that is
// still turning.
bool checkoutMoving(StripeApiBottomSheet* sheet) {
  return sheet->isSummaryAnimating() || sheet->subscriptionPanel()->isAnimating() ||
         sheet->singlePanel()->isAnimating();
}

// Records the two resting looks with animations off, then turns them on and checks that each
// sequence, interrupted or not, ends at rest in the state last asked for. The pointers to both
// panels are kept to show that a choice changes the same widgets and does not rebuild them.
TEST_F(PurchaseViewTest, CheckoutMotionEndsWhereTheLastTapLeftIt) {
  makeHost(QSize(420, 860));
  auto* sheet = new StripeApiBottomSheet(*container, false, host, pageClock);
  show(sheet, QSize(420, 860));
  CustomExpandablePanel* sub = sheet->subscriptionPanel();
  CustomExpandablePanel* single = sheet->singlePanel();
  ASSERT_TRUE(sub && single);

  // The end states, reached at once while animations are off.
  const CheckoutLook collapsed = lookOf(sheet);
  EXPECT_EQ(collapsed.radius, 0);
  EXPECT_EQ(collapsed.rule, QColor(0xFFE7E6EA));
  EXPECT_EQ(collapsed.shade, 0);
  EXPECT_EQ(collapsed.subscriptionReveal, 1);
  EXPECT_EQ(collapsed.singleReveal, 0);
  EXPECT_EQ(collapsed.subscriptionAngle, 90);
  EXPECT_EQ(collapsed.singleAngle, -90);
  sheet->setSummaryExpanded(true);
  EXPECT_FALSE(checkoutMoving(sheet));
  const CheckoutLook expanded = lookOf(sheet);
  EXPECT_GT(expanded.summaryHeight, collapsed.summaryHeight);
  EXPECT_EQ(expanded.radius, 24);
  EXPECT_EQ(expanded.rule.alpha(), 0);
  EXPECT_EQ(expanded.shade, 0.5);
  sheet->setSummaryExpanded(false);
  expectLook(lookOf(sheet), collapsed, "collapsed again, no animation");

  // From here on a change takes real time. This must come after both looks were recorded, as they
  // were read straight after the call.
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  // Expanding starts from the collapsed look and gets to the expanded one.
  sheet->setSummaryExpanded(true);
  // Read before the event loop runs again, so the animation has started but not moved, and the
  // height is still the collapsed one.
  EXPECT_TRUE(sheet->isSummaryAnimating());
  EXPECT_EQ(sheet->summary()->height(), collapsed.summaryHeight);
  EXPECT_LT(sheet->scrimShade(), 0.5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checkoutMoving(sheet); }, 5000));
  expectLook(lookOf(sheet), expanded, "expanded over time");

  // Collapsing again while the expansion runs ends collapsed.
  sheet->setSummaryExpanded(false);
  sheet->setSummaryExpanded(true);
  QTest::qWait(40);
  sheet->setSummaryExpanded(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checkoutMoving(sheet); }, 5000));
  expectLook(lookOf(sheet), collapsed, "collapsed mid-expansion");

  // The panels are kept across the choice: the old one turns back and
  // closes, the new one turns and opens.
  click(single->card());
  EXPECT_EQ(sheet->subscriptionPanel(), sub);
  EXPECT_EQ(sheet->singlePanel(), single);
  EXPECT_TRUE(single->isAnimating());
  // Both panels are on their way at the same moment: the new one is not yet fully open and the old
  // one not yet closed.
  EXPECT_LT(single->bodyReveal(), 1);
  EXPECT_GT(sub->bodyReveal(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checkoutMoving(sheet); }, 5000));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::single);
  EXPECT_EQ(single->bodyReveal(), 1);
  EXPECT_EQ(single->shownChevronAngle(), 90);
  EXPECT_EQ(sub->bodyReveal(), 0);
  EXPECT_EQ(sub->shownChevronAngle(), -90);
  // A panel drops its body once it has closed, so null here means more than a reveal of 0.
  EXPECT_FALSE(sub->body());
  EXPECT_TRUE(single->body());

  // Back to the subscription before the first change has played out.
  click(sub->card());
  // Two more taps follow without waiting, so the panels are turned round while still moving, and
  // the last tap alone decides the end state.
  click(single->card());
  click(sub->card());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checkoutMoving(sheet); }, 5000));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::subscription);
  expectLook(lookOf(sheet), collapsed, "subscription chosen again");
  EXPECT_TRUE(sub->body());
  EXPECT_FALSE(single->body());
}

TEST_F(PurchaseViewTest, TheTipsLinkSitsOnePixelBelowTheText) {
  makeHost(QSize(420, 600));
  auto* tips = new PurchaseTipsCard(*container, host);
  show(tips, QSize(420, 400));
  auto* paragraph = child<InlineTextView>(tips, "purchase.tips_card.paragraph");
  ASSERT_TRUE(paragraph);
  EXPECT_EQ(paragraph->spanShift(1), 1);
  // The first row of link-blue pixels, drawn as shown and with no shift.
  auto firstBlueRow = [paragraph] {
    // Scans from the top, so the first hit is the upper edge of the link's letters. The limits
    // accept strong blue with little red, which leaves out white and grey pixels, where red and
    // blue are equal. -1 means that no such pixel was found.
    const QImage img = paragraph->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.blue() > 180 && c.red() < 120) return y;
      }
    return -1;
  };
  const int shifted = firstBlueRow();
  paragraph->setSpanShift(1, 0);
  const int level = firstBlueRow();
  // If the link left no blue pixels after the reset, level would be -1, and a first hit in row 0
  // would then pass as one row below it.
  ASSERT_GE(level, 0);
  EXPECT_EQ(shifted, level + 1);
}

TEST_F(PurchaseViewTest, TheBannerPicturesStandWholeAboveItsTopEdge) {
  makeHost(QSize(420, 860));
  auto* page = new PurchaseBottomSheet(*container, host, pageClock);
  show(page, QSize(420, 860));
  // Pulled past the top: the band above the banner shows the pictures'
  // upper parts, not plain black.
  page->scrollView()->engine().jumpTo(-100);
  QApplication::processEvents();
  const QImage img = page->grab().toImage();
  // Counts pixels clearly lighter than black in a band 420 wide and 100 high, 42000 in all. More
  // than 200 is enough to tell pictures from a plain dark ground without fixing their exact shape.
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).lightness() > 24) ++lit;
  EXPECT_GT(lit, 200);
  ASSERT_TRUE(img.save(purchasePngPath("purchase_overscrolled_420x860_en")));
}

TEST_F(PurchaseViewTest, AFailedOrAbandonedCheckoutChangesNothing) {
  backend.script("POST", kCheckoutPath, 503, {{"message", "down"}}, 6);
  makeHost(QSize(420, 860));
  auto* sheet = new StripeApiBottomSheet(*container, false, host, pageClock);
  show(sheet, QSize(420, 860));
  click(child<CustomExpandablePanel>(sheet, "stripe_sheet.single_panel")->card());
  ASSERT_EQ(sheet->expandedOption(), ExpandedOption::single);
  sheet->handlePayment();
  EXPECT_TRUE(sheet->isLoading());
  EXPECT_TRUE(sheet->payButton()->qeltParams().isLoading);
  ASSERT_TRUE(pumpUntil([&] { return !sheet->isLoading(); }));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::single);
  EXPECT_TRUE(sheet->payButton()->isNormalState());
  EXPECT_TRUE(browser->opened.empty());
  EXPECT_EQ(lastRequest("POST", kCheckoutPath)["body"], R"({"membershipTypeName":"PREMIUM_Y1","subscription":false})");

  // Gone while the request runs: the answer is dropped.
  const std::size_t before = toasts.size();
  sheet->handlePayment();
  // Deletes the sheet between request and answer. The toast still comes, so the error report does
  // not need the sheet, and the settling afterwards lets late callbacks run inside the test.
  delete sheet;
  ASSERT_TRUE(pumpUntil([&] { return toasts.size() > before; }));
  settle();
}

// The bar's tap by what the user stream gave: the checkout with both kinds or
// one-time only, the billing portal alone, the notice alone, or (the stream
// failed) the generic error toast alone.
TEST_F(PurchaseViewTest, TheBarTapFollowsTheCapabilityOrTheFailedUserStream) {
  const char* const portalPath = "/api/v1/private/payments/stripe/portal-sessions";
  // Each row names the one outcome that must happen; the checks after the tap also make sure that
  // the others do not.
  const struct {
    const char* capability;  // nullptr: the stored record cannot be read
    bool sheet;
    bool subscriptionDisabled;
    bool portal;
    bool notice;
    bool errorToast;
  } cases[] = {
      {"FULL", true, false, false, false, false},
      {"ONETIME_ONLY", true, true, false, false, false},
      {"CUSTOMER_PORTAL_ONLY", false, false, true, false, false},
      {"BLOCKED", false, false, false, true, false},
      {nullptr, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capability ? c.capability : "stream failed");
    nlohmann::json user = userJson();
    // The failing row is sent a valid value too, so that the record gets stored; it is spoiled in
    // the database afterwards, where reading it back fails.
    user["paymentCapability"] = c.capability ? c.capability : "FULL";
    nlohmann::json summary = summaryJson();
    summary["user"] = user;
    setAccountAndFetch({{"summary", summary}});
    if (!c.capability)
      container->read(db::appDatabaseProvider)
          ->execute("UPDATE \"users\" SET \"payment_capability\" = 'NOPE'", {});
    browser->opened.clear();
    toasts.clear();
    const int portalsBefore = countRequests("POST", portalPath);
    makeHost(QSize(420, 860));
    auto* page = new PurchaseBottomSheet(*container, host, pageClock);
    show(page, QSize(420, 860));
    // With the spoiled record there is nothing readable to show, so waiting for it would only run
    // into the time limit.
    if (c.capability) ASSERT_TRUE(pumpUntil([&] { return page->userRecordShown(); }));
    settle();
    click(page->bar()->button());
    if (c.sheet) {
      ASSERT_TRUE(pumpUntil([&] {
        auto* sheet = host->findChild<QWidget*>("stripe_sheet");
        return sheet && sheet->isVisible();
      }));
      EXPECT_EQ(host->findChild<QWidget*>("stripe_sheet.disabled_hint") != nullptr, c.subscriptionDisabled);
    }
    if (c.portal) ASSERT_TRUE(pumpUntil([&] { return browser->opened.size() == 1; }));
    if (c.notice) {
      ASSERT_TRUE(pumpUntil([&] {
        auto* dialog = host->findChild<QWidget*>("qelt_dialog");
        return dialog && dialog->isVisible();
      }));
      EXPECT_EQ(textOf(host, "qelt_dialog.title"), "Purchase unavailable");
      EXPECT_EQ(textOf(host, "qelt_dialog.message"),
                "Your account is restricted from making purchases. Contact support for help.");
    }
    if (c.errorToast) ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    // Waiting for the expected outcome first and settling after it gives an unwanted second one
    // time to appear before the absence checks.
    settle();
    EXPECT_EQ(host->findChild<QWidget*>("stripe_sheet") != nullptr, c.sheet);
    EXPECT_EQ(countRequests("POST", portalPath) - portalsBefore, c.portal ? 1 : 0);
    EXPECT_EQ(host->findChild<QWidget*>("qelt_dialog") != nullptr, c.notice);
    if (c.errorToast)
      EXPECT_EQ(toasts, std::vector<QString>{"error: Something went wrong. Try again later."});
    else
      EXPECT_TRUE(toasts.empty()) << toasts.front().toStdString();
    // A fresh host per row keeps a sheet or dialog of this row from being found by name in the
    // next.
    delete host;
    host = nullptr;
  }
}

// From a locked node to the browser: the sheet opens on the router, its bar
// opens the checkout, and two presses of "Confirm & pay" make one request.
TEST_F(PurchaseViewTest, AFreeUsersLockedNodeLeadsToOneCheckout) {
  auto kept = keep(routerProvider);
  auto router = container->read(routerProvider);
  makeHost(QSize(420, 860));
  QWidget* view = router->view();
  view->setParent(host);
  router->go("/TermsOfService");
  show(view, QSize(420, 860));

  // The stored user record, as after the start's summary refresh.
  setAccount({{"summary", summaryJson()}});
  ASSERT_FALSE(runTask(container->read(userServiceProvider)->getSummary()).isError());
  NodeModel locked;
  locked.id = 0;
  locked.name = "Premium node";
  locked.color = NodeStatusColor::green;
  runTask(container->read(connectionControllerProvider.notifier())->handleNodeListTap(locked));
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/PurchaseBottomSheet"; }))
      << router->currentLocation().toStdString();
  QApplication::processEvents();
  auto* page = dynamic_cast<PurchaseBottomSheet*>(router->topRouteWidget());
  ASSERT_TRUE(page);
  ASSERT_TRUE(pumpUntil([&] { return page->userRecordShown(); }));

  click(page->bar()->button());
  StripeApiBottomSheet* sheet = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    sheet = dynamic_cast<StripeApiBottomSheet*>(host->findChild<QWidget*>("stripe_sheet"));
    return sheet && sheet->isVisible();
  }));
  EXPECT_EQ(sheet->expandedOption(), ExpandedOption::subscription);
  // The sheet may be deleted as soon as the payment goes through. QPointer turns null then, where
  // the raw pointer would dangle.
  QPointer<StripeApiBottomSheet> alive(sheet);
  click(sheet->payButton());
  // The second press comes past the button's throttle: the loading guard holds.
  ASSERT_TRUE(alive);
  alive->handlePayment();
  // Gone and hidden both count as closed, since the sheet may be deleted at any point while the
  // events run.
  ASSERT_TRUE(pumpUntil([&] { return !alive || !alive->isVisible(); }));
  ASSERT_TRUE(pumpUntil([&] { return browser->opened.size() == 1; }));
  EXPECT_EQ(browser->opened[0].scheme(), "https");
  int posts = 0;
  // The && is evaluated before +=, so a match adds 1 and any other request 0.
  for (const auto& r : backend.requests()) posts += r["method"] == "POST" && r["path"] == kCheckoutPath;
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(lastRequest("POST", kCheckoutPath)["body"],
            R"({"membershipTypeName":"PREMIUM_Y1","subscription":true})");
  EXPECT_EQ(router->currentLocation(), "/PurchaseBottomSheet");
}

}  // namespace
}  // namespace zorva::test
