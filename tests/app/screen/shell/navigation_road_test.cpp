// Roads a new user takes across the window's widths, deep links and back:
// the app must never leave them on a page without a way back, without the
// rail or tab bar, or with a wide layout squeezed into a narrow window.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "core/router/app_routes.h"
#include "core/router/deep_link_service.h"
#include "feature/markdown_terms/about_page.h"
#include "feature/user/presentation/account_dialog.h"
#include "platform/os/deep_link_facility.h"
#include "platform/router/pop_guard.h"
#include "platform/router/router.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/sheet_route.h"
#include "screen/app.h"
#include "screen/page/profile_page.h"
#include "screen/page/profile_pages.h"
#include "screen/shell/shell_scaffold.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

QString roadPngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/shell";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Views without a meta-object of their own.
template <class T>
QList<T*> roadViews(QWidget* root) {
  QList<T*> out;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* v = dynamic_cast<T*>(w)) out << v;
  return out;
}

class RoadLaunches : public LaunchArgumentsHost {
 public:
  QStringList arguments() const override { return {}; }
  void setLaunchArgumentsHandler(std::function<void(const QStringList&)> h) override {
    handler = std::move(h);
  }
  std::function<void(const QStringList&)> handler;
};

// The root view with the real shell scaffold, the About page and the profile
// pages; every other route shows its placeholder.
struct Road {
  explicit Road(int width) {
    ShellSetup s;
    s.signedIn = true;
    s.plainPages = false;
    s.user = UserModel{};
    s.registerPages = [](RoutePageRegistry& r, ProviderContainer& c) {
      ProviderContainer* container = &c;
      r.registerShellBuilder([container](NavigationShell& shell) -> QWidget* {
        return new ShellScaffold(shell, ShellServices::fromContainer(*container));
      });
      registerAboutPage(r);
      registerProfilePages(r);
    };
    s.extraOverrides = {
        deepLinkClockProvider.overrideWithValue(&clock),
        launchArgumentsHostProvider.overrideWithValue(
            std::static_pointer_cast<LaunchArgumentsHost>(launches)),
    };
    fixture.emplace(std::move(s));
    fixture->width = width;
    app = std::make_unique<App>(*fixture->container);
    app->resize(width, 800);
    app->show();
    settle();
  }
  ~Road() {
    app.reset();
    ShellFixture::settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) {
      ShellFixture::settle();
      QTest::qWait(5);
    }
  }
  Router& router() { return *app->router(); }
  void go(const QString& location) {
    router().go(location);
    settle();
  }
  void resize(int width) {
    fixture->width = width;
    app->resize(width, 800);
    settle();
  }
  void deepLink(const QString& link) {
    ASSERT_TRUE(launches->handler);
    launches->handler({link});
    settle();
    clock.advance(DeepLinkService::kHoldAfterNavigation);
    settle();
  }
  ShellScaffold* scaffold() {
    const auto found = roadViews<ShellScaffold>(app.get());
    return found.isEmpty() ? nullptr : found.front();
  }
  // The wide profile's navigation column, when one shows.
  QWidget* shownProfileColumn() {
    for (QWidget* w : app->findChildren<QWidget*>("desktop_profile_navigation"))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // The shell with its rail or tab bar is what the window shows.
  bool shellShown() {
    ShellScaffold* s = scaffold();
    return s && s->isVisible() &&
           (s->isDesktop() ? s->rail() && s->rail()->isVisible()
                           : s->bottomBar() && s->bottomBar()->isVisible());
  }
  void tapTab(const char* name) {
    auto* tab = app->findChild<QWidget*>(name);
    ASSERT_NE(tab, nullptr) << name;
    ASSERT_TRUE(tab->isVisible()) << name;
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    settle();
  }
  enum class Back { arrow, altLeft, escape };
  void back(Back how) {
    QWidget* page = router().topRouteWidget();
    ASSERT_NE(page, nullptr);
    switch (how) {
      case Back::arrow: {
        auto* arrow = page->findChild<QWidget*>("snap_scroll_view.back");
        ASSERT_NE(arrow, nullptr) << router().currentLocation().toStdString();
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        break;
      }
      case Back::altLeft:
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        break;
      case Back::escape:
        QTest::keyClick(page, Qt::Key_Escape);
        break;
    }
    settle();
  }
  void grab(const QString& name) { app->grab().save(roadPngDir() + "/road_" + name + ".png"); }

  FakeClock clock;
  std::shared_ptr<RoadLaunches> launches = std::make_shared<RoadLaunches>();
  std::optional<ShellFixture> fixture;
  std::unique_ptr<App> app;
};

const std::pair<Road::Back, const char*> kBacks[] = {
    {Road::Back::arrow, "arrow"}, {Road::Back::altLeft, "alt_left"}, {Road::Back::escape, "escape"}};

// About in the wide layout, Home, a narrow window, the profile tab: the
// compact About page, whose back leads to the profile with its tab bar.
TEST(NavigationRoad, AboutKeptFromTheWideLayoutLeadsBackToTheProfileWhenNarrow) {
  for (const auto& [how, tag] : kBacks) {
    SCOPED_TRACE(tag);
    Road road(1024);
    road.go("/Profile/about");
    ASSERT_TRUE(road.shellShown());
    if (how == Road::Back::arrow) road.grab("about_wide_1024");
    road.go("/Home");
    road.resize(420);
    ASSERT_TRUE(road.shellShown());
    road.tapTab("shell.tab.profile");
    EXPECT_EQ(road.router().currentLocation(), "/About");
    if (how == Road::Back::arrow) road.grab("about_narrow_420");

    road.back(how);
    EXPECT_EQ(road.router().currentLocation(), "/Profile");
    EXPECT_TRUE(road.shellShown());
    if (how == Road::Back::arrow) road.grab("about_back_to_profile_420");
    // The profile tab now keeps the profile.
    road.tapTab("shell.tab.connection");
    road.tapTab("shell.tab.profile");
    EXPECT_EQ(road.router().currentLocation(), "/Profile");
  }
}

// Left on the compact About page, widening the window brings the wide
// profile with its rail back.
TEST(NavigationRoad, WideningOnTheCompactAboutPageShowsTheWideProfile) {
  Road road(420);
  road.go("/Profile");
  road.tapTab("shell.tab.connection");
  road.deepLink("zorvavpn://open/About");
  ASSERT_EQ(road.router().currentLocation(), "/About");
  EXPECT_FALSE(road.shellShown());
  road.resize(1280);
  EXPECT_EQ(road.router().currentLocation(), "/Profile/about");
  EXPECT_TRUE(road.shellShown());
  EXPECT_NE(road.shownProfileColumn(), nullptr);
  road.grab("about_widened_1280");
  road.resize(420);
  EXPECT_EQ(road.router().currentLocation(), "/About");
  road.back(Road::Back::arrow);
  EXPECT_EQ(road.router().currentLocation(), "/Profile");
  EXPECT_TRUE(road.shellShown());
}

// A deep link replaces the stack; the page's back still leads into the
// shell, at every width.
TEST(NavigationRoad, DeepLinkedPagesGoBackIntoTheShell) {
  struct Case {
    int width;
    QString link;
    QString shown;
    QString afterBack;
  };
  const Case cases[] = {
      {1280, "zorvavpn://open/NotificationCenter", "/NotificationCenter", "/Home"},
      {420, "zorvavpn://open/NotificationCenter", "/NotificationCenter", "/Home"},
      {1024, "zorvavpn://open/About", "/Profile/about", "/Profile"},
      {420, "zorvavpn://open/About", "/About", "/Profile"},
      {420, "zorvavpn://open/LanguageSettings", "/LanguageSettings", "/Profile"},
  };
  for (const Case& c : cases) {
    const QString tag = QString("%1_%2").arg(c.shown.mid(1).replace('/', '_')).arg(c.width);
    SCOPED_TRACE(tag.toStdString());
    Road road(c.width);
    road.deepLink(c.link);
    ASSERT_EQ(road.router().currentLocation(), c.shown);
    road.grab("deep_link_" + tag);
    road.back(Road::Back::altLeft);
    EXPECT_EQ(road.router().currentLocation(), c.afterBack);
    EXPECT_TRUE(road.shellShown());
    road.grab("deep_link_back_" + tag);
  }
}

// The wide settings pane, then a window under 960: the compact settings page
// replaces the two columns instead of being squeezed into the narrow shell;
// back over 960 restores the pane beside the rail.
TEST(NavigationRoad, CrossingTheBreakpointSwapsTheProfilePaneAndBack) {
  Road road(1280);
  road.go("/Profile/settings");
  ASSERT_NE(road.shownProfileColumn(), nullptr);
  road.grab("settings_wide_1280");

  road.resize(420);
  EXPECT_EQ(road.router().currentLocation(), "/ProfileSetting");
  EXPECT_EQ(road.shownProfileColumn(), nullptr);
  road.grab("settings_narrow_420");

  road.resize(1024);
  EXPECT_EQ(road.router().currentLocation(), "/Profile/settings");
  EXPECT_TRUE(road.shellShown());
  QWidget* column = road.shownProfileColumn();
  ASSERT_NE(column, nullptr);
  EXPECT_LE(column->mapTo(road.app.get(), QPoint(column->width(), 0)).x(), road.app->width());
  road.grab("settings_wide_again_1024");

  // Narrow once more and back: the profile with its tab bar, in its narrow form.
  road.resize(420);
  road.back(Road::Back::escape);
  EXPECT_EQ(road.router().currentLocation(), "/Profile");
  EXPECT_TRUE(road.shellShown());
  const auto profiles = roadViews<ProfilePage>(road.app.get());
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_FALSE(profiles.front()->isDesktopForm());
  EXPECT_EQ(road.shownProfileColumn(), nullptr);
  road.grab("settings_back_to_profile_420");
}

// Escape that reaches the window goes back from a page, but a sheet that
// cannot be dismissed stays; a page that refuses back keeps it too.
TEST(NavigationRoad, EscapeAtTheWindowLeavesSheetsAndRefusingPagesAlone) {
  Road road(1280);
  road.go("/Home");
  LogoutBottomSheetRoute{}.push(road.router());
  road.settle();
  ASSERT_EQ(road.router().currentLocation(), "/LogoutBottomSheet");
  QTest::keyClick(road.app.get(), Qt::Key_Escape);
  road.settle();
  EXPECT_EQ(road.router().currentLocation(), "/LogoutBottomSheet");
  road.router().pop();
  road.settle();

  InviteRecordRoute{}.push(road.router());
  road.settle();
  road.router().topRouteWidget()->setProperty(kRefusesPopProperty, true);
  QTest::keyClick(road.app.get(), Qt::Key_Escape);
  road.settle();
  EXPECT_EQ(road.router().currentLocation(), "/InviteRecord");
  road.router().topRouteWidget()->setProperty(kRefusesPopProperty, false);
  QTest::keyClick(road.app.get(), Qt::Key_Escape);
  road.settle();
  EXPECT_EQ(road.router().currentLocation(), "/Home");
}

// A link opened over a dialog or sheet that a page put on the window: the
// link's page shows alone, as after a tab switch, so the next clicks land on
// it; one busy with its request stays.
TEST(NavigationRoad, ALinkClosesTheDialogsAndSheetsThePageUnderItOpened) {
  Road road(1280);
  road.go("/Profile");
  QPointer<ui::ZorvaDialogRoute> dialog = openAccountDialog(
      road.app.get(), [](ui::ZorvaDialogRoute*) { return new QLabel("Delete account?"); }, {});
  QPointer<ui::ZorvaDialogRoute> sheet = openSheetRoute(
      routeHostFor(road.app.get(), true), [](ui::ZorvaDialogRoute*) { return new QLabel("Sheet"); }, {});
  road.settle();
  ASSERT_TRUE(dialog && !dialog->isPopped());
  road.deepLink("zorvavpn://open/Home");
  EXPECT_EQ(road.router().currentLocation(), "/Home");
  EXPECT_TRUE(!dialog || dialog->isPopped());
  EXPECT_TRUE(!sheet || sheet->isPopped());
  EXPECT_EQ(OverlayHost::root(road.app.get())->topRoute(), nullptr);

  QPointer<ui::ZorvaDialogRoute> busy =
      openAccountDialog(road.app.get(), [](ui::ZorvaDialogRoute*) { return new QLabel("Deleting"); }, {});
  busy->setClosingBlocked(true);
  road.deepLink("zorvavpn://open/About");
  EXPECT_TRUE(busy && !busy->isPopped());
  busy->setClosingBlocked(false);
  busy->pop();
  road.settle();

  // One that refuses to go (a mandatory update) stays as well.
  QPointer<ui::ZorvaDialogRoute> mandatory = openSheetRoute(routeHostFor(road.app.get(), true),
                                                            [](ui::ZorvaDialogRoute*) {
                                                              auto* page = new QLabel("Update required");
                                                              page->setProperty(kRefusesPopProperty, true);
                                                              return page;
                                                            },
                                                            {});
  road.deepLink("zorvavpn://open/Home");
  EXPECT_TRUE(mandatory && !mandatory->isPopped());
  if (mandatory) {
    mandatory->findChild<QLabel*>()->setProperty(kRefusesPopProperty, false);
    mandatory->pop();
  }
  road.settle();
}

}  // namespace
}  // namespace zorva
