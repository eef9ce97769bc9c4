// A checkout started from the narrow purchase page while the window is
// resized across the desktop width and the scale steps: one checkout
// request, one payment page opened, as without the resize.
#include <QPointer>
#include <QTest>

#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/membership/presentation/purchase_bottom_bar.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "feature/membership/presentation/stripe_api_bottom_sheet.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/router/router.h"
#include "platform/ui/provider_scope.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

// Runs the checkout with a recording browser in place of the system one. The browser is built with
// the fixture object, so it already exists when extraOverrides() hands it over during set-up, and
// a test can read browser->opened afterwards.
class PurchaseResizeTest : public MembershipTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    return {stripeUrlLauncherProvider.overrideWithValue(std::static_pointer_cast<UrlLauncher>(browser))};
  }
  void SetUp() override {
    // The theme host is one instance for the whole process, so the animation switch set here
    // outlives the test unless TearDown() turns it back.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
  }
  void TearDown() override {
    // Goes first: the scope set on host holds a raw pointer to the container, so the widget tree
    // must be gone while the container still exists. Qt deletes the router's view together with
    // its parent.
    delete host;
    host = nullptr;
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }
  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
  QWidget* host = nullptr;
};

TEST_F(PurchaseResizeTest, ACheckoutEndsThroughResizesAcrossTheDesktopWidthAndTheScaleSteps) {
  const char* const checkout = "/api/v1/private/payments/stripe/checkout-sessions";
  setAccountAndFetch({{"summary", summaryJson()}});
  auto keptPlan = keep(stripeControllerProvider);
  auto kept = keep(routerProvider);
  auto router = container->read(routerProvider);
  host = new QWidget();
  setProviderScope(host, container.get());
  host->resize(420, 860);
  QWidget* view = router->view();
  view->setParent(host);
  view->resize(host->size());
  host->show();
  router->go("/PurchaseBottomSheet");
  ASSERT_TRUE(
      pumpUntil([&] { return dynamic_cast<PurchaseBottomSheet*>(router->topRouteWidget()) != nullptr; }));
  auto* page = dynamic_cast<PurchaseBottomSheet*>(router->topRouteWidget());
  ASSERT_TRUE(pumpUntil([&] { return page->userRecordShown(); }));
  click(page->bar()->button());
  StripeApiBottomSheet* sheet = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    sheet = dynamic_cast<StripeApiBottomSheet*>(host->findChild<QWidget*>("stripe_sheet"));
    return sheet && sheet->isVisible();
  }));
  // Held before the click, so the request reaches the backend but gets no answer. That keeps the
  // checkout pending during the resizes below.
  backend.hold(checkout);
  click(sheet->payButton());
  ASSERT_TRUE(pumpUntil([&] { return countRequests("POST", checkout) == 1; }));
  // Crosses from 420 to 1280 wide, shrinks to 500 x 500, and ends at the starting 420 x 860. The
  // view is resized by hand because host has no layout to do it.
  for (const QSize s : {QSize(1280, 800), QSize(500, 500), QSize(420, 860)}) {
    host->resize(s);
    view->resize(s);
    settle();
  }
  EXPECT_TRUE(browser->opened.empty()) << "the checkout is still on its way";
  backend.hold(checkout, false);
  ASSERT_TRUE(pumpUntil([&] { return browser->opened.size() == 1; }));
  EXPECT_EQ(browser->opened[0].scheme(), "https");
  // Gives a late second request or a second opened page time to show up before the final counts.
  settle();
  EXPECT_EQ(countRequests("POST", checkout), 1);
  EXPECT_EQ(browser->opened.size(), 1u);
}

}  // namespace
}  // namespace zorva::test
