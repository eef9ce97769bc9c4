/*
 * Provides the fixture for tests that drive the home page from sign-in to a running connection.
 * SetUp starts the tunnel service, then the account backend and its container, and routes to the
 * home page's path. A test then signs in, calls openHome(), which waits until the Singapore marker
 * and a connection status are there, and acts on the map. The result is read from two sides:
 * status() asks the controller, while the leaf process counts the frames it received.
 */
#pragma once
// The home page as start-up wires it, over the fake backend (lines, the
// user's summary) and the fake tunnel service behind the real library.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QTest>

#include "../account/support/account_test.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/connection/presentation/ui/connection_card.h"
#include "feature/connection/presentation/ui/home_page.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "leaf_service_process.h"
#include "platform/map/map_view.h"
#include "platform/router/router.h"
#include "platform/state/async_providers.h"

namespace zorva {

using test::waitUntil;

class HomeEndToEndTest : public test::AccountTest {
 protected:
  // What the fake tunnel service is started with.
  virtual QStringList leafSwitches() const { return {}; }
  void SetUp() override {
    // The variable belongs to the whole process, so it is set before the service starts and
    // removed again in TearDown.
    qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
    ASSERT_TRUE(leaf.start(leafSwitches()));
    AccountTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // next line would use a container that may not exist.
    if (HasFatalFailure()) return;
    test::runTask(readFuture(*container, sharedPreferencesProvider));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    // The callback is empty because only the subscription matters: it keeps the provider in use
    // for as long as the test runs.
    keptRouter = container->listen(routerProvider, [](const auto&, const auto&) {});
    router = container->read(routerProvider);
    router->go("/Home");
    test::settle();
  }
  void TearDown() override {
    // The page goes before its parent window, and both go before the router and the container they
    // work with. Deleting null is harmless when openHome() was never called.
    delete page;
    page = nullptr;
    window.reset();
    router.reset();
    keptRouter = {};
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    AccountTest::TearDown();
    qunsetenv("LEAF_ASSET_LOCATION");
  }

  // A signed-in account whose device has this status (no membership).
  void signInWithDeviceStatus(const char* status) {
    auto summary = test::summaryJson();
    summary["currentDeviceStatus"] = status;
    // The account's data has to be in place before signIn(), which is when it is first needed.
    setAccount({{"summary", summary}});
    signIn();
    test::settle();
  }

  void openHome() {
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    ui::ZorvaTheme::attach(
        window.get(), std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    page = new HomePage(*container, window.get());
    page->resize(window->size());
    window->show();
    // The lines arrive from the backend and become country markers.
    ASSERT_TRUE(waitUntil([&] { return marker("SG") >= 0 && status().has_value(); }));
  }
  // Searches the accessibility tree for a button described as, for example, "marker.SG". The
  // result is also the index for markerButtonRect(), and -1 means that the marker, or the layer's
  // interface, isn't there yet.
  int marker(const QString& country) {
    QAccessibleInterface* layer = QAccessible::queryAccessibleInterface(page->markers());
    for (int i = 0; layer && i < layer->childCount(); ++i)
      if (QAccessibleInterface* c = layer->child(i);
          c && c->role() == QAccessible::Button && c->text(QAccessible::Description) == "marker." + country)
        return layer->indexOfChild(c);
    return -1;
  }
  // Brings Singapore to the middle of the map, then clicks its marker twice.
  void doubleClickSingapore() {
    page->map()->move({1.35, 103.82}, page->map()->zoom());
    test::settle();
    const QString country = "SG";
    const int index = marker(country);
    ASSERT_GE(index, 0) << country.toStdString();
    // Taken after the move has settled, since moving the map shifts the markers. Both clicks use
    // this same point.
    const QPoint at = page->markers()->markerButtonRect(index).center().toPoint();
    ASSERT_TRUE(page->markers()->rect().contains(at))
        << "the marker lies on the map: " << at.x() << "," << at.y() << " in " << page->markers()->width()
        << "x" << page->markers()->height();
    QTest::mouseClick(page->markers(), Qt::LeftButton, {}, at);
    QTest::mouseClick(page->markers(), Qt::LeftButton, {}, at);
    test::settle();
  }
  std::optional<CoreStatus> status() {
    const auto s = container->read(connectionControllerProvider);
    // Nothing is returned while the controller has no state. An empty optional also compares
    // unequal to connected, so a test that needs a real status must check has_value() as
    // openHome() does.
    if (!s.valueOrNull()) return std::nullopt;
    return s.valueOrNull()->connectionStatus;
  }
  bool userArrived() { return container->read(userControllerProvider).valueOrNull() != nullptr; }
  // Waits a while and tells whether the tunnel service saw a start.
  bool anyStart(int ms = 1500) {
    // The predicate never holds, so the full time passes before the count is read. That gives a
    // late start the chance to show up.
    waitUntil([] { return false; }, ms);
    return leaf.countFrames("start") > 0;
  }

  test::LeafServiceProcess leaf;
  Subscription keptRouter;
  std::shared_ptr<Router> router;
  std::unique_ptr<QWidget> window;
  HomePage* page = nullptr;
};

}  // namespace zorva
