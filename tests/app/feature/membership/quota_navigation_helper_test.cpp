/*
 * Checks how a user's quota status and membership type decide between the quota page, the purchase
 * sheet and no navigation. The predicates are tested on plain user values; the helper tests use
 * the container's router, start it at /Home, and read the outcome from its location and page stack
 * once pump() has let the navigation settle. Further tests feed the check from an awaited user
 * task, from an app resume that reads the backend, and from two overlapping refreshes. The page
 * tests build the page in a window of its own, outside the router's stack, and drive its delay
 * with a fake clock.
 */
#include "core/router/app_routes.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/router/router_provider.h"
#include "../account/support/account_fixtures.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "feature/membership/presentation/quota_navigation_helper.h"
#include "feature/membership/presentation/quota_exceeded_page.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "components/display/zorva_card.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include "support/membership_test.h"

namespace zorva::test {
namespace {

UserModel userWith(DeviceStatus status, std::optional<LineType> line) {
  UserModel u;
  u.currentDeviceStatus = status;
  u.currMembershipLineType = line;
  return u;
}

// The two predicates are never true together. An exceeded quota with a line type asks for the
// page, an exceeded quota without one asks for the block, and a normal status asks for neither,
// with or without a membership.
TEST(QuotaPredicates, ExactlyOneOrNeither) {
  const struct {
    DeviceStatus status;
    std::optional<LineType> line;
    bool page, block;
  } cases[] = {
      {DeviceStatus::quotaExceeded, LineType::pro, true, false},
      {DeviceStatus::quotaExceeded, LineType::standard, true, false},
      {DeviceStatus::quotaExceeded, std::nullopt, false, true},
      {DeviceStatus::normal, LineType::premium, false, false},
      {DeviceStatus::normal, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    const auto u = userWith(c.status, c.line);
    EXPECT_EQ(shouldShowQuotaExceededPage(u), c.page);
    EXPECT_EQ(shouldBlockInteractions(u), c.block);
  }
}

class QuotaNavigationHelperTest : public MembershipTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    MembershipTest::SetUp();
    // The subscription comes before the read and is held by the fixture, so the provider stays
    // alive and the tests keep working on the same router.
    kept = keep(routerProvider);
    router = container->read(routerProvider);
    router->go("/Home");
    pump();
  }
  void pump() { test::settle(); }
  // Counts exact names over the whole stack, so a quota page hidden below another route is still
  // found. Looking at the current route alone would miss it.
  int quotaPages() { return static_cast<int>(router->rootPageNames().count("QuotaExceededPage")); }

  Subscription kept;
  std::shared_ptr<Router> router;
};

TEST_F(QuotaNavigationHelperTest, AMemberGetsOneQuotaPageUntilTheQuotaIsFixed) {
  const auto over = userWith(DeviceStatus::quotaExceeded, LineType::pro);
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentState().name(), "QuotaExceededPage");
  // True means the status was handled, not that a page was pushed: the page is already on top, and
  // the count below stays at 1.
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(quotaPages(), 1);
  // The purchase sheet opened from the page lies above it: still no second page.
  PurchaseBottomSheetRoute{}.push(*router);
  pump();
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(quotaPages(), 1);
  EXPECT_EQ(router->currentState().name(), "PurchaseBottomSheet");
  // A member never stops a connect here.
  EXPECT_FALSE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), over));

  // The same call also clears up. With a normal status it returns false and takes the quota page
  // away together with the purchase sheet above it, which leaves /Home.
  EXPECT_FALSE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(
      router.get(), userWith(DeviceStatus::normal, LineType::pro)));
  pump();
  EXPECT_EQ(quotaPages(), 0);
  EXPECT_EQ(router->currentLocation(), "/Home");
}

// The system back (the mouse's back button, Alt+Left) leaves the page where
// it is; what the options open above it still goes back to it.
TEST_F(QuotaNavigationHelperTest, TheQuotaPageRefusesTheSystemBack) {
  const auto over = userWith(DeviceStatus::quotaExceeded, LineType::pro);
  ASSERT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  ASSERT_EQ(router->currentState().name(), "QuotaExceededPage");
  // False means the pop was refused. The same call returns true further down, when the purchase
  // sheet is on top, and false again once that sheet has gone.
  EXPECT_FALSE(router->maybePop());
  pump();
  EXPECT_EQ(router->currentState().name(), "QuotaExceededPage");
  PurchaseBottomSheetRoute{}.push(*router);
  pump();
  EXPECT_TRUE(router->maybePop());
  pump();
  EXPECT_EQ(router->currentState().name(), "QuotaExceededPage");
  EXPECT_FALSE(router->maybePop());
  router->go("/Home");
  pump();
}

TEST_F(QuotaNavigationHelperTest, AUserWithoutMembershipIsSentToThePurchaseSheetBeforeConnecting) {
  const auto over = userWith(DeviceStatus::quotaExceeded, std::nullopt);
  // Without a membership the call still returns true but navigates nowhere; the location stays
  // /Home. The purchase sheet only comes from checkAndBlockForPurchaseSync().
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentLocation(), "/Home");
  // An unknown user does not block a connect, and neither does a user without a membership whose
  // status is normal. It takes an exceeded quota as well, as the later call with the other user
  // shows.
  EXPECT_FALSE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), std::nullopt));
  EXPECT_FALSE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(
      router.get(), userWith(DeviceStatus::normal, std::nullopt)));
  pump();
  EXPECT_EQ(router->currentLocation(), "/Home");
  EXPECT_TRUE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentLocation(), "/PurchaseBottomSheet");
  // A null router gives false even for a user over quota, since there is nowhere to navigate.
  EXPECT_FALSE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(nullptr, over));
  // A sheet still open when the router goes keeps its push waiting forever.
  EXPECT_TRUE(router->pop());
  pump();
}

TEST_F(QuotaNavigationHelperTest, AfterSignInTheCheckAwaitsThePendingUser) {
  // The lambda captures nothing and takes the user by value, so the coroutine owns its copy. An
  // empty user throws inside the coroutine, which means the error reaches the helper when it
  // awaits the task and not at the call.
  auto pending = [](std::optional<UserModel> user) -> QCoro::Task<UserModel> {
    if (!user) throw std::runtime_error("user summary failed");
    co_return *user;
  };
  struct Case {
    const char* name;
    std::optional<UserModel> user;
    bool contextAlive;
    bool result;
    int quotaPagesAfter;
  };
  // The last row has the same user as the first and differs only in the dead view, so its false
  // result comes from the view. A failed user task also ends in false without a page, and the
  // exception does not escape.
  const std::vector<Case> cases = {
      {"member over quota", userWith(DeviceStatus::quotaExceeded, LineType::pro), true, true, 1},
      {"no membership over quota", userWith(DeviceStatus::quotaExceeded, std::nullopt), true, true, 0},
      {"normal", userWith(DeviceStatus::normal, LineType::pro), true, false, 0},
      {"pending user fails", std::nullopt, true, false, 0},
      {"view gone meanwhile", userWith(DeviceStatus::quotaExceeded, LineType::pro), false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from /Home again, because quotaPages() counts the whole stack and the page
    // opened by the first row would otherwise be counted in the second.
    router->go("/Home");
    pump();
    auto context = std::make_unique<QWidget>();
    // Destroying the widget turns this pointer null, which is how the helper can tell that the
    // view went away. The reset comes before the check starts.
    QPointer<QWidget> weak(context.get());
    if (!c.contextAlive) context.reset();
    EXPECT_EQ(runTask(QuotaNavigationHelper::handlePostLoginQuotaCheck(weak, router.get(), pending(c.user))), c.result);
    pump();
    EXPECT_EQ(quotaPages(), c.quotaPagesAfter);
  }
  // Already on top: no second page, still true.
  QWidget context;
  const auto over = userWith(DeviceStatus::quotaExceeded, LineType::pro);
  EXPECT_TRUE(runTask(QuotaNavigationHelper::handlePostLoginQuotaCheck(&context, router.get(), pending(over))));
  pump();
  EXPECT_EQ(quotaPages(), 1);
  // A route above the page (the sheet opened from it): still no second page.
  PurchaseBottomSheetRoute{}.push(*router);
  pump();
  ASSERT_EQ(router->currentState().name(), "PurchaseBottomSheet");
  EXPECT_TRUE(runTask(QuotaNavigationHelper::handlePostLoginQuotaCheck(&context, router.get(), pending(over))));
  pump();
  EXPECT_EQ(quotaPages(), 1);
  router->go("/Home");
  pump();
}

// Coming back to the window refreshes the user and runs the check with it.
TEST_F(QuotaNavigationHelperTest, AResumeWithAnExceededQuotaShowsTheQuotaPage) {
  // The status sits at the top level of the summary and the line type inside its user object. Both
  // have to be set to make this a member over quota, since without a line type no page would open.
  auto summary = summaryJson();
  summary["currentDeviceStatus"] = "QUOTA_EXCEEDED";
  summary["user"]["currMembershipLineType"] = "PRO";
  setAccount({{"summary", summary}});
  runTask(container->read(appLifecycleObserverProvider)->onAppResumed());
  pump();
  EXPECT_EQ(router->currentState().name(), "QuotaExceededPage");
  EXPECT_EQ(quotaPages(), 1);

  summary["currentDeviceStatus"] = "NORMAL";
  setAccount({{"summary", summary}});
  // A second resume reads the changed summary and removes the page that the first one opened, with
  // no other navigation in between.
  runTask(container->read(appLifecycleObserverProvider)->onAppResumed());
  pump();
  EXPECT_EQ(quotaPages(), 0);
}

// Two resumes that overlap: each one's check holds the user its own refresh
// read, not the one the later refresh stored.
TEST_F(QuotaNavigationHelperTest, OverlappingResumesEachCheckTheUserTheirRefreshRead) {
  auto summary = summaryJson();
  summary["currentDeviceStatus"] = "QUOTA_EXCEEDED";
  summary["user"]["currMembershipLineType"] = "PRO";
  setAccount({{"summary", summary}});
  const AppResumeRefreshes refreshes = container->read(appResumeRefreshesProvider);
  // refreshUser() reads the user now but leaves the check to the caller, as a callable. That lets
  // the test finish a second refresh before it runs the first check.
  const QuotaCheck overQuota = runTask(refreshes.refreshUser());
  summary["currentDeviceStatus"] = "NORMAL";
  setAccount({{"summary", summary}});
  const QuotaCheck normal = runTask(refreshes.refreshUser());
  // By now the second refresh has read NORMAL. A check that looked up the latest user would return
  // false here; this one still holds the exceeded user and opens the page. The later normal() then
  // closes it.
  EXPECT_TRUE(overQuota());
  pump();
  EXPECT_EQ(quotaPages(), 1);
  EXPECT_FALSE(normal());
  pump();
  EXPECT_EQ(quotaPages(), 0);
}

// Builds the page directly under a host window while the inherited router stays at /Home. A tap on
// a card is therefore judged by where the router goes, not by what the host shows.
class QuotaExceededPageTest : public QuotaNavigationHelperTest {
 protected:
  void TearDown() override {
    // Deleting the host also deletes the page, its child, while the container and pageClock that
    // were passed to the page still exist. In a test that never called open() the pointer is null
    // and the delete does nothing.
    delete host;
    // The locale settings are one instance for the process, and Pictures switches languages, so
    // English is put back for the tests that run later.
    LocaleSettings::instance().setLocale(AppLocale::en);
    QuotaNavigationHelperTest::TearDown();
  }
  QuotaExceededPage* open() {
    host = new QWidget();
    host->resize(1280, 800);
    setProviderScope(host, container.get());
    page = new QuotaExceededPage(*container, pageClock, host);
    page->resize(1280, 800);
    host->show();
    QApplication::processEvents();
    return page;
  }
  void tap(const char* key) {
    auto* card = page->findChild<ui::ZorvaCard*>(key);
    ASSERT_TRUE(card) << key;
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
  }
  // Moves the page's fake clock, not real time, and then lets the resulting events run. The tests
  // can therefore stop just before and just after the delay ends.
  void wait(int ms) {
    pageClock.advance(Milliseconds(ms));
    pump();
  }
  // Matches by the start of the name, unlike quotaPages(), which needs the exact one.
  int pagesNamed(const QString& prefix) {
    int n = 0;
    for (const auto& name : router->rootPageNames()) n += name.startsWith(prefix) ? 1 : 0;
    return n;
  }
  FakeClock pageClock;
  QWidget* host = nullptr;
  QuotaExceededPage* page = nullptr;
};

TEST_F(QuotaExceededPageTest, TapsWithinTheDebounceRunOnlyTheLastCardsAction) {
  open();
  tap("quota_exceeded.manage");
  wait(40);
  tap("quota_exceeded.manage");
  // The second tap restarts the delay. It came at 40, so this wait ends at 139 on the fake clock:
  // 139 after the first tap but 99 after the second, and nothing has opened. Two more make 101
  // after the second tap, and a single page opens for both taps.
  wait(99);
  EXPECT_EQ(router->currentLocation(), "/Home");
  wait(2);
  EXPECT_EQ(pagesNamed("DeviceManagement"), 1) << router->rootPageNames().join(",").toStdString();
  router->go("/Home");
  pump();

  tap("quota_exceeded.manage");
  wait(50);
  tap("quota_exceeded.switch_account");
  // The clock now stands 200 past the first tap and 150 past the second, so either action would
  // have had time to run. Only the sign-out sheet opens, which shows that the second card replaced
  // the pending action of the first.
  wait(150);
  EXPECT_EQ(router->currentLocation(), "/LogoutBottomSheet") << router->rootPageNames().join(",").toStdString();
  EXPECT_EQ(pagesNamed("DeviceManagement"), 0);
  router->pop();
  pump();
}

TEST_F(QuotaExceededPageTest, Pictures) {
  // The pictures go to a folder next to the one that holds the test program, and a later run
  // overwrites them. The test only asserts that saving works; it compares no pixels.
  const auto dir = QCoreApplication::applicationDirPath() + "/../png/membership";
  QDir().mkpath(dir);
  open();
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale.first).qeltLightTheme());
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale.first));
    pump();
    // Waits in real time with the event loop running, so the language change can reach the widgets
    // before the grab. The fake clock plays no part here.
    QTest::qWait(30);
    ASSERT_TRUE(page->grab().save(dir + QString("/quota_exceeded_1280x800_%1.png").arg(locale.second)));
  }
}

}  // namespace
}  // namespace zorva::test
