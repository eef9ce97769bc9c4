#include "core/router/app_routes.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/router/router_provider.h"
#include "../account/support/account_fixtures.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "feature/membership/presentation/quota_navigation_helper.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

UserModel userWith(DeviceStatus status, std::optional<LineType> line) {
  UserModel u;
  u.currentDeviceStatus = status;
  u.currMembershipLineType = line;
  return u;
}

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
    kept = keep(routerProvider);
    router = container->read(routerProvider);
    router->go("/Home");
    pump();
  }
  void pump() { test::settle(); }
  int quotaPages() { return static_cast<int>(router->rootPageNames().count("QuotaExceededPage")); }

  Subscription kept;
  std::shared_ptr<Router> router;
};

TEST_F(QuotaNavigationHelperTest, AMemberGetsOneQuotaPageUntilTheQuotaIsFixed) {
  const auto over = userWith(DeviceStatus::quotaExceeded, LineType::pro);
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentState().name(), "QuotaExceededPage");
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

  EXPECT_FALSE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(
      router.get(), userWith(DeviceStatus::normal, LineType::pro)));
  pump();
  EXPECT_EQ(quotaPages(), 0);
  EXPECT_EQ(router->currentLocation(), "/Home");
}

TEST_F(QuotaNavigationHelperTest, AUserWithoutMembershipIsSentToThePurchaseSheetBeforeConnecting) {
  const auto over = userWith(DeviceStatus::quotaExceeded, std::nullopt);
  EXPECT_TRUE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentLocation(), "/Home");
  EXPECT_FALSE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), std::nullopt));
  EXPECT_FALSE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(
      router.get(), userWith(DeviceStatus::normal, std::nullopt)));
  pump();
  EXPECT_EQ(router->currentLocation(), "/Home");
  EXPECT_TRUE(QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), over));
  pump();
  EXPECT_EQ(router->currentLocation(), "/PurchaseBottomSheet");
  EXPECT_FALSE(QuotaNavigationHelper::checkAndHandleQuotaStatusSync(nullptr, over));
  // A sheet still open when the router goes keeps its push waiting forever.
  EXPECT_TRUE(router->pop());
  pump();
}

// Coming back to the window refreshes the user and runs the check with it.
TEST_F(QuotaNavigationHelperTest, AResumeWithAnExceededQuotaShowsTheQuotaPage) {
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
  runTask(container->read(appLifecycleObserverProvider)->onAppResumed());
  pump();
  EXPECT_EQ(quotaPages(), 0);
}

}  // namespace
}  // namespace zorva::test
