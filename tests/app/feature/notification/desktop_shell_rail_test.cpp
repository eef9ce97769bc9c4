/*
 * Drives a shell window, built on the test container's services, through the notification panel,
 * the profile menu and the log-out dialog. Navigation callbacks only append to a string list, so a
 * test can assert where the shell wanted to go without a router. A test signs in, stores a user
 * and opens the shell, then looks up the rail, menu and dialog afresh whenever it needs them,
 * because they come and go while events are pumped. Backend answers are held or scripted
 * beforehand so that passing states can be checked, and several of them are saved as PNG images.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include "component/button/qelt_button.h"
#include "component/shell/desktop_app_navigation_rail.h"
#include "components/display/zorva_card.h"
#include "components/modal/zorva_dialog.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/network/auth_notifier.h"
#include "core/theme/app_theme.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_popover.h"
#include "feature/user/presentation/desktop_logout_dialog.h"
#include "feature/user/presentation/desktop_profile_menu.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/provider_scope.h"
#include "screen/shell/shell_scaffold.h"
#include "support/notification_test.h"

namespace zorva::test {
namespace {

const std::string kSessions = "/api/v1/private/auth/sessions";
const std::string kNotifications = "/api/v1/private/notifications";

// Images land beside the directory of the test binary, whatever the working directory is. mkpath
// creates missing parents and also succeeds when the directory already exists.
QString shellPngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/notification";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Five branches of plain pages.
class RailTestNavigationShell : public NavigationShell {
 public:
  RailTestNavigationShell() : stacks_(new QStackedWidget()) {
    for (int i = 0; i < 5; ++i) {
      auto* stack = new QStackedWidget();
      auto* page = new QLabel(QString("branch %1").arg(i));
      page->setAlignment(Qt::AlignCenter);
      stack->addWidget(page);
      stacks_->addWidget(stack);
    }
  }
  // The stack is created without a parent, and a widget that adopts it deletes it along with
  // itself. QPointer turns null in that case, so this delete then does nothing instead of freeing
  // the stack twice.
  ~RailTestNavigationShell() override { delete stacks_; }
  int branchCount() const override { return 5; }
  int currentIndex() const override { return index_; }
  // The index is stored before the signal goes out, so a slot that reads currentIndex() already
  // sees the new branch. The signal is sent even when the index stays the same.
  void goBranch(int index, bool) override {
    index_ = index;
    stacks_->setCurrentIndex(index);
    emit currentIndexChanged(index);
  }
  QWidget* branchStacks() const override { return stacks_; }
  // Fixed, whatever branch is current: goBranch() does not change the location.
  QString currentLocation() const override { return "/Home"; }

 private:
  QPointer<QStackedWidget> stacks_;
  int index_ = 0;
};

// Holds at most one shell window at a time. The scaffold is a child of that window, so the two
// pointers are set and cleared together.
class DesktopShellRailTest : public NotificationTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    // With animations off, the short waits in this fixture are enough for the window to reach its
    // final picture before it is checked or saved.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    NotificationTest::SetUp();
  }
  // The shell closes first, because its window was handed the container's pointer and services,
  // which belong to the base fixture. The theme host and the formatter's language outlive a test,
  // so both go back to English; otherwise a test that ended in zhHans would pass its language on
  // to the next one.
  void TearDown() override {
    closeShell();
    NotificationTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage("en");
  }
  // The language lives in three places, the stored preference, the theme and the date formatter,
  // and they have to agree. Only zhHans selects "zh" for dates; any other locale falls to "en".
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage(locale == AppLocale::zhHans ? "zh" : "en");
  }
  // The application's shell services, with the router's steps recorded.
  void openShell() {
    closeShell();
    window = new QWidget();
    window->setObjectName("shell_window");
    // Set before the scaffold is created, so the scope is in place for widgets built beneath this
    // window.
    setProviderScope(window, container.get());
    window->resize(1280, 800);
    // Only the three navigation callbacks below are replaced; the other services stay those of the
    // container. The lambdas capture the fixture, so the shell must not outlive it.
    ShellServices s = ShellServices::fromContainer(*container);
    s.pushSignUp = [this] { steps << "signUp"; };
    s.pushNotificationCenter = [this] { steps << "notifications"; };
    s.goHome = [this] { steps << "/Home"; };
    scaffold = new ShellScaffold(navigation, s, window);
    scaffold->resize(1280, 800);
    window->show();
    wait(60);
  }
  // Deleting the window destroys the scaffold too, hence both pointers are cleared. Deleting null
  // is allowed, so this may run with no shell open, as it does at the start of the first
  // openShell(). The short wait lets queued events run before the next shell is built.
  void closeShell() {
    delete window;
    window = nullptr;
    scaffold = nullptr;
    wait(30);
  }
  // Dereferences the scaffold, so it may be called only while a shell is open. It gives null when
  // the rail is not found.
  DesktopNotificationNavigationRail* rail() {
    return dynamic_cast<DesktopNotificationNavigationRail*>(
        scaffold->findChild<QWidget*>("desktop_notification_navigation_rail"));
  }
  // The condition never holds, so events are pumped for the full time.
  void wait(int ms) {
    pumpUntil([] { return false; }, ms);
  }
  bool until(const std::function<bool()>& done, int ms = 4000) { return pumpUntil(done, ms); }
  void grab(const QString& name) {
    wait(60);
    window->grab().save(shellPngDir() + "/" + name + ".png");
  }
  ui::ZorvaDialogRoute* dialogRoute() {
    for (auto* w : window->findChildren<QWidget*>())
      if (auto* r = dynamic_cast<ui::ZorvaDialogRoute*>(w); r && !r->isPopped()) return r;
    return nullptr;
  }
  // The dialog of the open route (a closed one may wait for its deletion).
  DesktopLogoutDialog* dialog() {
    auto* route = dialogRoute();
    return route ? dynamic_cast<DesktopLogoutDialog*>(route->findChild<QWidget*>("desktop_logout_dialog"))
                 : nullptr;
  }
  // Counts the requests the backend received, not the calls to logout(), which is how a doubled
  // press can be told from a doubled sign-out.
  int logouts() { return static_cast<int>(queriesOf("DELETE", kSessions).size()); }
  // Gives null both when no layer is open and when the open layer is something other than the
  // profile menu, since the cast fails in either case.
  ui::ZorvaCard* menuLogout() {
    auto* menu = dynamic_cast<DesktopProfileMenu*>(rail()->layer());
    return menu ? menu->logoutItem() : nullptr;
  }

  RailTestNavigationShell navigation;
  QWidget* window = nullptr;
  ShellScaffold* scaffold = nullptr;
  QStringList steps;
};

// Each language goes through three panel cases and one profile menu, which makes eight images in
// all.
TEST_F(DesktopShellRailTest, ShellWithThePanelAndTheProfileMenuInBothLanguages) {
  signIn();
  storeUser(3);
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    SCOPED_TRACE(locale == AppLocale::en ? "en" : "zh-Hans");
    setLocale(locale);
    const QString tag = locale == AppLocale::en ? "en" : "zh_hans";
    struct Case {
      const char* name;
      nlohmann::json backend;
      QString bodyCase;
    };
    // "loading" and "list" get the same backend answer of four records; they differ only in
    // whether the list request is held back at first.
    const Case cases[] = {
        {"loading", {{"count", 4}, {"delayMs", 0}, {"allRead", false}}, "loading"},
        {"list", {{"count", 4}, {"delayMs", 0}, {"allRead", false}}, "list"},
        {"empty", {{"count", 0}, {"delayMs", 0}}, "empty"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The rows and their paging record are both cleared, so no panel starts from what the case
      // before it had cached.
      database->execute("DELETE FROM \"notifications\"", {});
      database->execute("DELETE FROM \"pagination_metadata\"", {});
      control(c.backend);
      // The loading panel's list stays unanswered until it has been seen.
      const bool loading = c.bodyCase == "loading";
      if (loading) backend.hold(kNotifications);
      openShell();
      ASSERT_NE(rail(), nullptr);
      // This is awaited in the empty case as well: the backend then has no notification, but the
      // stored user still counts 3 unread.
      ASSERT_TRUE(until([&] { return rail()->rail()->showsUnreadDot(); }));
      // The shell's own destination 4 goes through the rail, which opens the panel.
      rail()->handleDestination(4);
      auto* panel = dynamic_cast<DesktopNotificationPopover*>(rail()->layer());
      ASSERT_NE(panel, nullptr);
      // No recorded step means the panel opened in place, and the page of the notification center
      // was not pushed.
      EXPECT_TRUE(steps.isEmpty());
      ASSERT_TRUE(until([&] { return panel->bodyCase() == c.bodyCase; }));
      grab(QString("shell_popover_%1_1280x800_%2").arg(c.name, tag));
      if (loading) {
        // Released only after the image is taken, so the same panel is then seen to move from
        // loading to its list.
        backend.hold(kNotifications, false);
        ASSERT_TRUE(until([&] { return panel->bodyCase() == "list"; }));
      }
      closeShell();
    }
    control({{"count", 4}, {"delayMs", 0}});
    openShell();
    rail()->handleProfilePressed();
    ASSERT_NE(menuLogout(), nullptr);
    EXPECT_EQ(menuLogout()->accessibleName(), locale == AppLocale::en ? "Log out" : "退出登录");
    grab("shell_profile_menu_1280x800_" + tag);
    closeShell();
  }
}

// From the menu to the home screen: one sign-out however often confirm is
// pressed, "Logging out..." that nothing closes, then the dialog closes itself.
TEST_F(DesktopShellRailTest, MenuLogOutSignsOutOnceAndGoesHome) {
  signIn();
  storeUser(0);
  openShell();
  rail()->handleProfilePressed();
  ASSERT_NE(menuLogout(), nullptr);
  // The item is given focus and pressed with Return, which covers the keyboard path through the
  // menu.
  menuLogout()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(menuLogout(), Qt::Key_Return);
  // The menu has to be gone as soon as its item is chosen, whereas the dialog may take a while and
  // is awaited.
  EXPECT_EQ(rail()->openOverlay(), DesktopRailOverlay::none);
  ASSERT_TRUE(until([&] { return dialog() != nullptr; }));
  ASSERT_NE(dialogRoute(), nullptr);
  EXPECT_FALSE(dialogRoute()->barrierDismissible());
  // An alpha of 77 out of 255 is about 30 percent black.
  EXPECT_EQ(dialogRoute()->barrierColor(), QColor(0, 0, 0, 77));
  ASSERT_NE(dialog()->confirmation(), nullptr);
  EXPECT_EQ(dialog()->confirmation()->objectName(), "desktop_logout_confirmation");
  grab("shell_logout_confirmation_1280x800_en");

  // Escape and the barrier do nothing on the confirmation either.
  QTest::keyClick(dialogRoute(), Qt::Key_Escape);
  EXPECT_FALSE(dialogRoute()->barrierTap());
  ASSERT_NE(dialog(), nullptr);

  // Scripted before logout() is called, so that the sign-out request finds this answer waiting.
  backend.script("DELETE", kSessions, 204, nlohmann::json::object(), 1, 700);
  auto* confirm = dialog()->findChild<QeltButton*>("desktop_logout.confirm");
  ASSERT_NE(confirm, nullptr);
  // Two calls in a row without waiting stand for a double press. The second must not send a
  // request of its own, which the single DELETE counted at the end proves.
  dialog()->logout();
  dialog()->logout();
  ASSERT_TRUE(dialog()->isLoggingOut());
  ASSERT_NE(dialog()->progress(), nullptr);
  EXPECT_EQ(dialog()->progress()->accessibleName(), "Logging out...");
  wait(80);
  grab("shell_logout_progress_1280x800_en");
  // While signing out, nothing closes it.
  QTest::keyClick(dialogRoute(), Qt::Key_Escape);
  EXPECT_FALSE(dialogRoute()->barrierTap());
  dialog()->cancel();
  EXPECT_NE(dialog(), nullptr);
  // Nor does a back from the navigator.
  auto* route = dialogRoute();
  // The pointer is kept across popRoute(), since dialogRoute() skips popped routes and could not
  // show whether this one was popped.
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(route->closingBlocked());
  OverlayHost::root(window)->popRoute(false);
  EXPECT_FALSE(route->isPopped());

  ASSERT_TRUE(until([&] { return steps.contains("/Home"); }));
  EXPECT_EQ(logouts(), 1);
  EXPECT_EQ(dialogRoute(), nullptr);
  // Signed out: the rail's layers are off, so the profile destination calls back.
  ASSERT_TRUE(until([&] { return !rail()->params().enableProfileMenu; }));
  EXPECT_FALSE(rail()->params().enableNotificationPopover);
}

// The dialog is opened directly rather than through the menu, so that the bool it returns can be
// checked.
TEST_F(DesktopShellRailTest, AFailedSignOutBringsTheConfirmationBackAndCancelKeepsThePlace) {
  signIn();
  storeUser(0);
  openShell();
  backend.script("DELETE", kSessions, 500, nlohmann::json{{"errorCode", "INTERNAL"}, {"message", "down"}});
  // This task finishes only when the dialog closes, so it is kept running here and waited for
  // after cancel().
  auto shown = Running<bool>(showDesktopLogoutDialog(scaffold));
  ASSERT_TRUE(until([&] { return dialog() != nullptr; }));
  // Waits for the whole sign-out, so the 500 has been dealt with by the time the checks below run.
  runTask(dialog()->logout());
  EXPECT_EQ(logouts(), 1);
  ASSERT_FALSE(dialog()->isLoggingOut());
  ASSERT_NE(dialog()->confirmation(), nullptr);
  auto* cancel = dialog()->findChild<QeltButton*>("desktop_logout.cancel");
  auto* confirm = dialog()->findChild<QeltButton*>("desktop_logout.confirm");
  ASSERT_TRUE(cancel && confirm);
  // Both buttons must be usable again, or the user could neither retry nor leave the dialog.
  EXPECT_FALSE(cancel->qeltParams().disabled);
  EXPECT_FALSE(confirm->qeltParams().disabled);
  EXPECT_FALSE(toasts.empty());
  // Cancel: false, and the shell stays where it was.
  dialog()->cancel();
  ASSERT_TRUE(shown.waitDone());
  // The optional tells a dialog that answered false from one that gave no answer at all.
  EXPECT_EQ(shown.state->value, std::optional<bool>(false));
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_TRUE(container->read(authNotifierProvider).valueOrNull()->isAuthenticated);

  // The close button gives false as well.
  auto again = Running<bool>(showDesktopLogoutDialog(scaffold));
  ASSERT_TRUE(until([&] { return dialog() != nullptr; }));
  dialog()->confirmation()->params().onClose();
  ASSERT_TRUE(again.waitDone());
  EXPECT_EQ(again.state->value, std::optional<bool>(false));
}

}  // namespace
}  // namespace zorva::test
