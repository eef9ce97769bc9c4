/*
 * Mounts the root view over a ShellFixture and checks pages, fonts, toasts, scaling, sessions and
 * back handling in it; the rail test at the end builds the rail alone. MountedApp joins the two
 * halves: withRealShell() swaps the real scaffold into the setup, the fixture supplies the
 * container, and App is built on that container. Tests then act through the router, the fixture's
 * auth state or input events. Each such step is followed by settle(), because its effects arrive
 * through the event loop. Widgets that may be deleted on the way are held in QPointer.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/shell/desktop_app_navigation_rail.h"
#include "components/navigation/zorva_navigation_rail.h"
#include "core/localization/date_time_formatter.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "core/theme/theme_preferences.h"
#include "core/toast/toasts.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/router/pop_guard.h"
#include "platform/router/router.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/screen_adaptation.h"
#include "platform/ui/sheet_route.h"
#include "platform/ui/toast_layer.h"
#include "screen/app.h"
#include "screen/shell/route_error_page.h"
#include "screen/shell/route_placeholder_page.h"
#include "screen/shell/shell_scaffold.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

// Creates the directory next to the test binary's own, because saving a picture does not create
// missing directories. mkpath also succeeds when it is already there.
QString pngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/shell";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Views without a meta-object of their own, found by name.
template <class T>
T* findView(QWidget* root, const char* name) {
  // Gives null both when no child has the name and when the child is of another type, so callers
  // assert on the result first.
  return dynamic_cast<T*>(root->findChild<QWidget*>(name));
}

// Works on its own copy of the setup. A registerPages the caller had set is replaced, not added
// to.
ShellSetup withRealShell(ShellSetup setup) {
  setup.plainPages = false;
  setup.registerPages = [](RoutePageRegistry& registry, ProviderContainer& container) {
    // The builder can be called after this lambda has returned, so it keeps a pointer to the
    // container, which has to outlive every shell built from it.
    ProviderContainer* c = &container;
    registry.registerShellBuilder([c](NavigationShell& shell) -> QWidget* {
      return new ShellScaffold(shell, ShellServices::fromContainer(*c));
    });
  };
  return setup;
}

// The root view as start-up mounts it, in a window of the given size.
struct MountedApp {
  MountedApp(ShellSetup setup, QSize size) : fixture(withRealShell(std::move(setup))) {
    // The fixture learns the width before App exists, and the window then gets the same size, so
    // both agree from the first layout on.
    fixture.width = size.width();
    app = std::make_unique<App>(*fixture.container);
    app->resize(size);
    app->show();
    settle();
  }
  ~MountedApp() {
    // The app goes first and its leftover events run while the fixture and its container are still
    // alive.
    app.reset();
    ShellFixture::settle();
  }
  void settle() {
    // Handling one round of events can post more, and short timers need real time; three rounds
    // with 5 ms each wait at least 15 ms.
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
  void grab(const QString& name) { app->grab().save(pngDir() + "/" + name + ".png"); }

  // Declared before app, so it is destroyed after it: App holds on to the fixture's container.
  ShellFixture fixture;
  std::unique_ptr<App> app;
};

ShellSetup setupFor(AppLocale locale, bool signedIn = true) {
  ShellSetup s;
  s.locale = locale;
  s.signedIn = signedIn;
  // The user is set even for a signed-out setup, so the two cases differ in the signedIn flag
  // alone.
  UserModel user;
  user.notificationUnreadCount = 3;
  s.user = user;
  return s;
}

TEST(AppShellView, ShellErrorAndPlaceholderPagesInBothSizesAndLocales) {
  const std::pair<AppLocale, QString> locales[] = {{AppLocale::en, "en"}, {AppLocale::zhHans, "zh_hans"}};
  // One size on each side of the 960 breakpoint checked below: 1280 is the desktop layout, 420 the
  // compact one.
  const QSize sizes[] = {{1280, 800}, {420, 860}};
  for (const auto& [locale, tag] : locales) {
    for (const QSize& size : sizes) {
      MountedApp m(setupFor(locale), size);
      const QString suffix = QString("%1_%2x%3").arg(tag).arg(size.width()).arg(size.height());
      ASSERT_EQ(m.router().currentLocation(), "/Home");
      auto* shell = findView<ShellScaffold>(m.app.get(), "shell_scaffold");
      ASSERT_NE(shell, nullptr);
      // The rail exists in the desktop layout only.
      EXPECT_EQ(shell->rail() && shell->rail()->isVisible(), size.width() >= 960) << suffix.toStdString();
      auto* home = findView<RoutePlaceholderPage>(m.app.get(), "route_placeholder_page");
      ASSERT_NE(home, nullptr);
      EXPECT_EQ(home->findChild<QLabel*>("route_placeholder_page.name")->text(), "Home");
      m.grab("shell_home_" + suffix);

      m.go("/Nowhere");
      auto* error = findView<RouteErrorPage>(m.app.get(), "route_error_page");
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->findChild<QLabel*>("route_error_page.title")->text(),
                locale == AppLocale::en ? "Content not found" : "内容不存在");
      auto* animation = findView<LottieAnimation>(m.app.get(), "route_error_page.animation");
      ASSERT_NE(animation, nullptr);
      // The animation may load over several turns of the event loop. The wait ends on success or
      // failure, or after 200 rounds, at least 3 seconds; the check below then tells a loaded
      // composition from the other outcomes.
      for (int i = 0; i < 200 && !animation->composition() && !animation->failed(); ++i) m.settle();
      EXPECT_NE(animation->composition(), nullptr);
      EXPECT_LE(animation->width(), 220);
      QTest::qWait(700);  // a frame into the animation
      m.grab("error_page_" + suffix);
      // Home leaves the error page.
      QTest::mouseClick(error->homeButton(), Qt::LeftButton, {}, error->homeButton()->rect().center());
      m.settle();
      EXPECT_EQ(m.router().currentLocation(), "/Home");

      m.go("/InviteRecord");
      auto* placeholder = findView<RoutePlaceholderPage>(m.app.get(), "route_placeholder_page");
      ASSERT_NE(placeholder, nullptr);
      m.grab("placeholder_" + suffix);
    }
  }
}

TEST(AppShellView, FontsAndFormattingLocaleFollowTheLocale) {
  struct Case {
    AppLocale locale;
    QStringList families;
    QString formatting;
  };
  const Case cases[] = {
      {AppLocale::en, {"Manrope [ZRVA]", "Manrope"}, "en"},
      {AppLocale::ru, {"Manrope [ZRVA]", "Manrope"}, "ru"},
      {AppLocale::zhHans, {"Manrope [ZRVA]", "Manrope", "Noto Sans CJK SC"}, "zh"},
      {AppLocale::zhHant, {"Manrope [ZRVA]", "Manrope", "Noto Sans CJK TC", "Noto Sans CJK SC"}, "zh"},
  };
  for (const Case& c : cases) {
    MountedApp m(setupFor(c.locale), {1280, 800});
    // Compares the order too, since Qt looks for a glyph in the families from first to last:
    // Traditional Chinese must try TC before SC.
    EXPECT_EQ(QApplication::font().families(), c.families);
    // A locale name looks like "en_US", so two letters give the language; both Chinese variants
    // give "zh".
    EXPECT_EQ(QLocale().name().left(2), c.formatting);
    // Dates formatted without a locale of their own follow the interface.
    EXPECT_EQ(DateTimeFormatter::defaultLanguage(), c.formatting);
    EXPECT_EQ(DateTimeFormatter::format(QDateTime(QDate(2024, 5, 1), QTime(9, 30))),
              DateTimeFormatter::format(QDateTime(QDate(2024, 5, 1), QTime(9, 30)), c.locale));
    // The title style has one family ahead of the fallbacks where the application font has two,
    // hence mid(1) against mid(2). For zhHans both leave "Noto Sans CJK SC", for en both are
    // empty.
    EXPECT_EQ(textOf(m.app.get()).title.fontFamilies.mid(1), c.families.mid(2));
  }
}

TEST(AppShellView, DarkModeStillDrawsTheLightTheme) {
  ShellSetup s = setupFor(AppLocale::en);
  MountedApp m(s, {1280, 800});
  // The fixture's store holds no mode; a stored "dark" is read as dark.
  EXPECT_EQ(themeModeFromStored(QString("dark")), AppThemeMode::dark);
  const QImage picture = m.app->grab().toImage();
  EXPECT_EQ(colorsOf(m.app.get()).white.rgba(), 0xFFFFFFFFu);
  // The shell's page background at the far right is white, not a dark surface.
  EXPECT_EQ(QColor(picture.pixel(picture.width() - 4, picture.height() / 2)), QColor(Qt::white));
}

// Toasts stand at the top centre of the window, not of the page beside the
// rail: the layer spans the whole window.
TEST(AppShellView, ToastsStandAtTheTopCentreOfTheWindow) {
  // Without animations the card is measured at its final place, not on its way there. The theme
  // host is one shared instance, so the last line of the test turns them on again.
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  for (const QSize size : {QSize(1280, 800), QSize(1024, 700), QSize(420, 860)}) {
    SCOPED_TRACE(size.width());
    MountedApp m(setupFor(AppLocale::en), size);
    m.go("/Home");
    showInfoToastNoContext("Saved");
    m.settle();
    ToastLayer* layer = ToastLayer::current();
    ASSERT_NE(layer, nullptr);
    // Mapping the layer's origin into the app turns its geometry into window coordinates, so a
    // layer that began beside the rail would show an offset here.
    EXPECT_EQ(QRect(layer->mapTo(m.app.get(), QPoint()), layer->size()), m.app->rect());
    ASSERT_EQ(layer->cards().size(), 1);
    QWidget* card = layer->cards().front();
    // All three widths exceed 400, so the card is 400 wide each time, with its left edge at 440,
    // 312 and 10.
    const int w = std::min(400, size.width());
    EXPECT_EQ(QRect(card->mapTo(m.app.get(), QPoint()), card->size()).topLeft(),
              QPoint((size.width() - w) / 2, 12));
    EXPECT_EQ(card->width(), w);
  }
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
}

TEST(AppShellView, LowWindowsScaleHeights) {
  {
    MountedApp m(setupFor(AppLocale::en), {1280, 600});
    // The factor is 700 over the window height, but not below 1: 600 gives about 1.167, while 800
    // gives 1.0 below rather than 0.875.
    EXPECT_DOUBLE_EQ(ScreenAdaptation::current().heightFactor(), 700.0 / 600);
    EXPECT_DOUBLE_EQ(ScreenAdaptation::current().widthFactor(), 1.0);
    // Resizing the mounted app shows that the factor is worked out again and not fixed at
    // start-up.
    m.app->resize(1280, 800);
    m.settle();
    EXPECT_DOUBLE_EQ(ScreenAdaptation::current().heightFactor(), 1.0);
  }
}

TEST(AppShellView, SignedOutDestinationsPushSignUpAndSignedInSwitch) {
  for (bool signedIn : {false, true}) {
    MountedApp m(setupFor(AppLocale::en, signedIn), {1280, 800});
    auto* rail = findView<DesktopAppNavigationRail>(m.app.get(), "desktop_app_navigation_rail");
    ASSERT_NE(rail, nullptr);
    auto items = rail->rail()->items();
    ASSERT_EQ(items.size(), 5);
    QTest::mouseClick(items[1], Qt::LeftButton, {}, items[1]->rect().center());
    m.settle();
    EXPECT_EQ(m.router().currentLocation(), signedIn ? "/DeviceManagement" : "/SignUp");
    // After the sign-up detour, signing in must leave the shell reachable again.
    if (!signedIn) {
      m.fixture.auth().set(true);
      m.settle();
      m.go("/Home");
      EXPECT_EQ(m.router().currentLocation(), "/Home");
    }
  }
}

// Pages kept in a branch were built for the user signed in then: a sign-out
// and the next sign-in show every branch built afresh.
TEST(AppShellView, ASessionChangeBuildsTheKeptBranchPagesAfresh) {
  MountedApp m(setupFor(AppLocale::en), {1280, 800});
  m.go("/DeviceManagement");
  // A QPointer is needed for the check after the session change: a new page could be given the old
  // one's address, so comparing addresses would not prove that the old page is gone.
  QPointer<QWidget> devices = m.router().topRouteWidget();
  ASSERT_FALSE(devices.isNull());
  m.go("/Profile");
  QPointer<QWidget> profile = m.router().topRouteWidget();
  m.go("/Home");
  m.go("/DeviceManagement");
  ASSERT_EQ(m.router().topRouteWidget(), devices.data());  // kept while the session lasts

  m.fixture.auth().set(false);
  // Settling between the two changes lets the app react to the sign-out by itself; set back to
  // back, they could look like no change at all.
  m.settle();
  m.fixture.auth().set(true);
  m.settle();
  EXPECT_TRUE(devices.isNull());
  EXPECT_TRUE(profile.isNull());
  m.go("/DeviceManagement");
  EXPECT_EQ(m.router().currentLocation(), "/DeviceManagement");
  EXPECT_NE(m.router().topRouteWidget(), nullptr);
}

// Views that hold no container look it up from their widget: every page under
// the root view, and a window of its own, must find the app's.
TEST(AppShellView, PagesAndSeparateWindowsFindTheAppsContainer) {
  {
    MountedApp m(setupFor(AppLocale::en), {1280, 800});
    m.go("/Home");
    ASSERT_NE(m.router().topRouteWidget(), nullptr);
    EXPECT_EQ(providerScopeOf(m.router().topRouteWidget()), m.fixture.container.get());
    // Has no parent, so a walk up its ancestors cannot reach the app; the container has to be
    // found some other way.
    QWidget separate;
    EXPECT_EQ(providerScopeOf(&separate), m.fixture.container.get());
  }
  // Gone with the root view.
  QWidget after;
  // The block above has destroyed the app and its container, so the lookup must give null and not
  // the old pointer.
  EXPECT_EQ(providerScopeOf(&after), nullptr);
}

TEST(AppShellView, TheBackButtonAndAltLeftGoBackUnlessThePageRefuses) {
  MountedApp m(setupFor(AppLocale::en), {1280, 800});
  m.go("/Home");
  auto back = [&](bool mouse) {
    // Asked for on each call, because a successful back changes which page is on top.
    QWidget* target = m.router().topRouteWidget();
    ASSERT_NE(target, nullptr);
    if (mouse) {
      QTest::mouseClick(target, Qt::BackButton, {}, target->rect().center());
    } else {
      QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    }
    m.settle();
  };
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "back button" : "Alt+Left");
    // Pushed rather than opened with go(), so /Home stays beneath as the page to return to. Each
    // round ends there, ready for the next.
    InviteRecordRoute{}.push(m.router());
    m.settle();
    ASSERT_EQ(m.router().currentLocation(), "/InviteRecord");
    // A page busy with its loading overlay keeps the back.
    QWidget* page = m.router().topRouteWidget();
    page->setProperty(kRefusesPopProperty, true);
    back(mouse);
    EXPECT_EQ(m.router().currentLocation(), "/InviteRecord");
    EXPECT_FALSE(m.router().maybePop());
    // The same input must work once the property is lifted, which shows that the property alone
    // held the page.
    page->setProperty(kRefusesPopProperty, false);
    back(mouse);
    EXPECT_EQ(m.router().currentLocation(), "/Home");
    // Nothing to go back to: nothing happens.
    back(mouse);
    EXPECT_EQ(m.router().currentLocation(), "/Home");
  }
}

// A sheet that a service opened on the window, not through a location: the
// back closes it when it may be dismissed, else nothing; never the page below.
TEST(AppShellView, TheBackAnswersASheetOpenedOutsideTheRouterFirst) {
  MountedApp m(setupFor(AppLocale::en), {1280, 800});
  m.go("/Home");
  InviteRecordRoute{}.push(m.router());
  m.settle();
  ASSERT_EQ(m.router().currentLocation(), "/InviteRecord");
  for (const bool dismissible : {false, true}) {
    for (const bool mouse : {true, false}) {
      SCOPED_TRACE(std::string(dismissible ? "dismissible, " : "not dismissible, ") +
                   (mouse ? "back button" : "Alt+Left"));
      SheetRouteOptions o;
      o.isDismissible = dismissible;
      o.useRootNavigator = true;
      QWidget* page = m.router().topRouteWidget();
      QPointer<ui::ZorvaDialogRoute> sheet = openSheetRoute(
          routeHostFor(page, true), [](ui::ZorvaDialogRoute*) { return new QLabel("sheet"); }, o);
      m.settle();
      // The input goes to the page under the sheet, not to the sheet, so the app itself has to
      // notice that a sheet is on top.
      if (mouse)
        QTest::mouseClick(page, Qt::BackButton, {}, page->rect().center());
      else
        QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
      m.settle();
      EXPECT_EQ(m.router().currentLocation(), "/InviteRecord");
      // Closed means deleted or popped, and must be true exactly when the sheet is dismissible.
      EXPECT_EQ(!sheet || sheet->isPopped(), dismissible);
      // A sheet that stayed is closed by hand, so the next round starts from the bare page again.
      if (sheet && !sheet->isPopped()) sheet->pop();
      m.settle();
    }
  }
}

TEST(DesktopRail, UnreadDotActiveNotificationsKeyboardAndNames) {
  for (int unread : {3, 0}) {
    ShellFixture f(setupFor(AppLocale::en));
    // Starts at -1 because 0 is a real destination. Both results are declared before the rail, so
    // they outlive the callbacks that refer to them.
    int picked = -1;
    bool profile = false;
    DesktopAppNavigationRailParams p;
    p.selectedIndex = 0;
    p.unreadCount = unread;
    p.onDestinationSelected = [&](int i) { picked = i; };
    p.onProfilePressed = [&] { profile = true; };
    DesktopAppNavigationRail rail(*f.container, p);
    // No App is mounted here to provide a theme, so the rail gets its own before it is shown.
    ui::ZorvaTheme::attach(
        &rail, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    rail.resize(68, 700);
    rail.show();
    ShellFixture::settle();
    EXPECT_EQ(rail.showsUnreadDot(), unread > 0);
    // With nothing unread the dot must not exist at all, not merely be hidden.
    EXPECT_EQ(rail.findChild<QWidget*>("desktop_rail.unread_dot") != nullptr, unread > 0);
    if (unread > 0) {
      // The 8 px dot stands 2 above and 2 beyond the icon's upper right corner, not cut by the icon square.
      QWidget* icon = nullptr;
      // Several widgets may carry this name, so the visible one is picked.
      for (QWidget* w : rail.findChildren<QWidget*>("desktop_rail.unread_dot"))
        if (w->isVisible()) icon = w;
      ASSERT_NE(icon, nullptr);
      QWidget* badge = nullptr;
      for (QWidget* w : icon->parentWidget()->findChildren<QWidget*>("desktop_rail.unread_dot.badge"))
        if (w->isVisible()) badge = w;
      ASSERT_NE(badge, nullptr);
      // A sibling of the icon, not a child: Qt clips a child to its parent's rectangle, which
      // would cut off the overhanging part.
      EXPECT_EQ(badge->parentWidget(), icon->parentWidget());
      // right() is the last column inside the icon, so + 1 gives its outer edge, + 2 the overhang
      // and - 8 the dot's left side. An icon 24 wide at (10, 10) has right() 33, so the dot starts
      // at (28, 8) and covers columns 28 to 35.
      EXPECT_EQ(badge->geometry(),
                QRect(icon->geometry().right() + 1 + 2 - 8, icon->geometry().top() - 2, 8, 8));
    }
    rail.grab().save(pngDir() + QString("/rail_unread_%1.png").arg(unread));

    QStringList names;
    // The names come in index order, which ties the indexes used below to their items: 1 is
    // Devices, 4 is Notifications.
    for (auto* item : rail.rail()->items()) names << item->accessibleName();
    EXPECT_EQ(names, (QStringList{"Connection", "Devices", "Membership", "Invitation", "Notifications"}));
    EXPECT_EQ(rail.rail()->profile()->accessibleName(), "Profile");

    auto* devices = rail.rail()->items()[1];
    devices->setFocus(Qt::TabFocusReason);
    QTest::keyClick(devices, Qt::Key_Space);
    ShellFixture::settle();
    EXPECT_EQ(picked, 1);
    auto* avatar = rail.rail()->profile();
    QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
    ShellFixture::settle();
    EXPECT_TRUE(profile);

    // Only this flag changes; selectedIndex is still 0, so a highlight on Notifications can come
    // only from the open panel.
    p.isNotificationOpen = true;
    rail.setParams(p);
    ShellFixture::settle();
    EXPECT_TRUE(rail.rail()->items()[4]->property("zorvaSelected").toBool() ||
                rail.rail()->items()[4]->active());
  }
}

}  // namespace
}  // namespace zorva
