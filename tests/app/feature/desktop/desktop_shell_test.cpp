// The tray's connect click and the menu's settings command against the real
// router of the shell.
#include <gtest/gtest.h>

#include "feature/desktop/menu_handler.h"
#include "feature/desktop/system_tray_notifier.h"
#include "feature/desktop/window_notifier.h"
#include "platform/channel/engine_channels.h"
#include "platform/os/window_manager.h"
#include "run_task.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

// Drives two desktop entry points end to end and checks which page or sheet the shell ends up
// showing. Each test puts one provider override into a ShellSetup, builds the ShellFixture from
// it, goes to "/Home", fires the action and settles before it reads the shown name. ShownWindow
// replaces the OS window in the tray test: it counts show() calls and answers its queries with
// fixed values. The menu test swaps the channel registry instead, so a call made on that registry
// runs the menu's handler.
class ShownWindow : public WindowManager {
 public:
  void show() override { ++shows; }
  void focus() override {}
  void hide() override {}
  bool isVisible() const override { return true; }
  bool isFocused() const override { return true; }
  bool isMaximized() const override { return false; }
  bool isFullScreen() const override { return false; }
  bool isMinimized() const override { return false; }
  WindowBounds bounds() const override { return {}; }
  void setBounds(const WindowBounds&) override {}
  void setResizable(bool) override {}
  void setPreventClose(bool) override {}
  bool isPreventClose() const override { return true; }
  void prepareToShow() override {}
  void destroy() override {}
  std::vector<WorkArea> workAreas() const override { return {}; }
  void addListener(WindowListener*) override {}
  void removeListener(WindowListener*) override {}
  int shows = 0;
};

// The quotaExceeded device status is what makes this user blocked; the fields not set here keep
// their defaults.
UserModel blockedUser() {
  UserModel u;
  u.id = 7;
  u.currentDeviceStatus = DeviceStatus::quotaExceeded;
  return u;
}

TEST(DesktopShell, ABlockedUsersConnectClickOpensTheWindowWithThePurchaseSheet) {
  auto window = std::make_shared<ShownWindow>();
  test::ShellSetup setup;
  setup.signedIn = true;
  setup.user = blockedUser();
  setup.extraOverrides = {windowManagerProvider.overrideWithValue(window)};
  test::ShellFixture f(std::move(setup));
  ASSERT_EQ(f.goTo("/Home"), "/Home");
  // Waits until the user is loaded, so that the click acts on the blocked status and not on a user
  // still pending.
  test::runTask(readFuture(*f.container, userControllerProvider));
  test::runTask(handleTrayConnectClick(f.container.get()));
  test::ShellFixture::settle();
  // One show() is expected even though ShownWindow already reports itself visible and focused.
  EXPECT_EQ(window->shows, 1);
  EXPECT_EQ(f.shownName(), "PurchaseBottomSheet");
}

TEST(DesktopShell, SelectPreferencesGoesToTheSettingsOnceAndThenDoesNothing) {
  auto channels = std::make_shared<channel::MethodChannelRegistry>();
  test::ShellSetup setup;
  setup.signedIn = true;
  setup.extraOverrides = {engineChannelsProvider.overrideWithValue(channels)};
  test::ShellFixture f(std::move(setup));
  f.width = 400;  // narrow: the settings page is the route "ProfileSetting" itself
  ASSERT_EQ(f.goTo("/Home"), "/Home");
  // Read for its effect, not its value: the handler has to be in place before the registry is
  // called.
  f.container->read(menuHandlerProvider);
  EXPECT_TRUE(test::runTask(channels->invokeMethod(kMenuChannel, "selectPreferences")).isSuccess());
  test::ShellFixture::settle();
  EXPECT_EQ(f.shownName(), "ProfileSetting");
  // The shown name alone could not tell a second "ProfileSetting" pushed on top of the first, so
  // the whole stack is kept and compared after the repeated call.
  const QStringList stack = f.router().rootPageNames();
  EXPECT_TRUE(test::runTask(channels->invokeMethod(kMenuChannel, "selectPreferences")).isSuccess());
  test::ShellFixture::settle();
  EXPECT_EQ(f.shownName(), "ProfileSetting");
  EXPECT_EQ(f.router().rootPageNames(), stack);
}

}  // namespace
}  // namespace zorva
