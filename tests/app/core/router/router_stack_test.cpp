// Pages reached without a stack of their own, kept branch pages of the other
// width, and the window crossing the desktop width: back always leads
// somewhere, and the shell never keeps a page of the wrong width on show.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "core/router/app_routes.h"
#include "core/router/switch_tab.h"
#include "platform/router/router.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

ShellSetup stackSetup(bool signedIn = true) {
  ShellSetup s;
  s.signedIn = signedIn;
  return s;
}

// The router's view shown at a width, so that resizing it reaches the router.
void showRouterAt(ShellFixture& f, int width) {
  f.width = width;
  QWidget* view = f.router().view();
  view->resize(width, 800);
  view->show();
  ShellFixture::settle();
}

TEST(RouterStacks, APageReachedByGoShowsOverItsBranchAndBackLeadsThere) {
  struct Case {
    bool signedIn;
    int width;
    QString location;
    QString shown;
    QString afterBack;
  };
  const Case cases[] = {
      {true, 800, "/About", "/About", "/Profile"},
      {true, 800, "/LanguageSettings", "/LanguageSettings", "/Profile"},
      {true, 800, "/InviteFriends", "/InviteFriends", "/Profile"},
      {true, 800, "/DeviceManagementPage", "/DeviceManagementPage", "/DeviceManagement"},
      {true, 1280, "/UserCenter", "/UserCenter", "/Profile"},
      // A page of no branch shows over Home.
      {true, 1280, "/NotificationCenter", "/NotificationCenter", "/Home"},
      {true, 800, "/InviteRecord", "/InviteRecord", "/Home"},
      // Signed out, the profile branch may not show: sign-up goes over Home.
      {false, 800, "/About", "/SignUp", "/Home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.toStdString() + " at " + std::to_string(c.width));
    ShellFixture f(stackSetup(c.signedIn));
    f.width = c.width;
    ASSERT_EQ(f.goTo(c.location), c.shown);
    EXPECT_EQ(f.router().rootPageNames(), (QStringList{"$shell", f.router().currentState().name()}));
    EXPECT_TRUE(f.router().canPop());
    EXPECT_TRUE(f.router().maybePop());
    ShellFixture::settle();
    EXPECT_EQ(f.router().currentLocation(), c.afterBack);
    EXPECT_EQ(f.router().rootPageNames(), QStringList{"$shell"});
  }
}

TEST(RouterStacks, AGoReplacesPagesAboveTheShellAndAReplaceKeepsTheShell) {
  ShellFixture f(stackSetup());
  f.width = 800;
  f.goTo("/Profile");
  InviteRecordRoute{}.push(f.router());
  ShellFixture::settle();
  ASSERT_EQ(f.goTo("/About"), "/About");
  EXPECT_EQ(f.router().rootPageNames(), (QStringList{"$shell", "About"}));

  f.goTo("/Home");
  ContactCustomerServiceRoute{}.replace(f.router());
  ShellFixture::settle();
  EXPECT_EQ(f.router().rootPageNames(), (QStringList{"$shell", "ContactCustomerService"}));
  EXPECT_TRUE(f.router().pop());
  EXPECT_EQ(f.router().currentLocation(), "/Home");
}

// The profile branch kept /Profile/about from a wide window; narrow, its tab
// shows the compact About page over the profile, and from then on the
// profile itself.
TEST(RouterStacks, AKeptBranchPageOfTheOtherWidthLeavesTheBranch) {
  ShellFixture f(stackSetup());
  f.width = 1280;
  f.goTo("/Profile/about");
  f.goTo("/Home");
  f.width = 800;
  NavigationShell* shell = f.router().shell();
  switchTab(2, *shell);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/About");
  EXPECT_EQ(f.router().rootPageNames(), (QStringList{"$shell", "About"}));
  EXPECT_EQ(shell->currentIndex(), 2);
  EXPECT_TRUE(f.router().pop());
  EXPECT_EQ(f.router().currentLocation(), "/Profile");
  switchTab(0, *shell);
  switchTab(2, *shell);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/Profile");
}

// The window holding the router's view was closed and a new one built over
// the same router: the new view shows the page the router is at, with the
// shell below it, at either width.
TEST(RouterStacks, AViewBuiltAgainShowsThePageTheRouterIsAt) {
  struct Case {
    int width;
    QString location;
    QStringList root;
    QString afterBack;  // empty: nothing to pop
  };
  const Case cases[] = {
      {1280, "/DeviceManagement", {"$shell"}, ""},
      {1280, "/Profile/about", {"$shell"}, "/Profile"},
      {1280, "/NotificationCenter", {"$shell", "NotificationCenter"}, "/Home"},
      {800, "/About", {"$shell", "About"}, "/Profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.toStdString() + " at " + std::to_string(c.width));
    ShellFixture f(stackSetup());
    showRouterAt(f, c.width);
    ASSERT_EQ(f.goTo(c.location), c.location);
    const QString page = "page:" + f.router().currentState().name();
    delete f.router().view();
    showRouterAt(f, c.width);
    EXPECT_EQ(f.router().currentLocation(), c.location);
    EXPECT_EQ(f.router().rootPageNames(), c.root);
    QWidget* shown = f.router().view()->findChild<QWidget*>(page);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(f.router().pop(), !c.afterBack.isEmpty());
    if (!c.afterBack.isEmpty()) EXPECT_EQ(f.router().currentLocation(), c.afterBack);
  }
}

TEST(RouterWidth, CrossingTheDesktopWidthResolvesTheCurrentLocationBothWays) {
  struct Case {
    int from;
    QString location;
    int to;
    QString shown;
    QStringList root;
    QString afterBack;  // empty: nothing to pop
  };
  const Case cases[] = {
      {1280, "/Profile/settings", 800, "/ProfileSetting", {"$shell", "ProfileSetting"}, "/Profile"},
      // The outer support route's own redirect comes first.
      {1280,
       "/Profile/support/7",
       800,
       "/ContactCustomerService",
       {"$shell", "ContactCustomerService"},
       "/Profile"},
      {800, "/ChatDetail/7", 1280, "/Profile/support/7", {"$shell"}, "/Profile/support"},
      {1280, "/DesktopInviteFriends", 959, "/InviteFriends", {"$shell", "InviteFriends"}, "/Profile"},
      {800, "/About", 960, "/Profile/about", {"$shell"}, "/Profile"},
      {800, "/ProfileSetting", 1280, "/Profile/settings", {"$shell"}, "/Profile"},
      {800, "/MembershipCenter", 1024, "/DesktopMembershipCenter", {"$shell"}, ""},
      // Staying on one side resolves nothing again.
      {1280, "/Profile/about", 1000, "/Profile/about", {"$shell"}, "/Profile"},
      {420, "/About", 800, "/About", {"$shell", "About"}, "/Profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.toStdString() + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
    ShellFixture f(stackSetup());
    showRouterAt(f, c.from);
    ASSERT_EQ(f.goTo(c.location), c.location);
    QSignalSpy changes(&f.router(), &Router::locationChanged);
    showRouterAt(f, c.to);
    EXPECT_EQ(f.router().currentLocation(), c.shown);
    EXPECT_EQ(f.router().rootPageNames(), c.root);
    if (c.shown == c.location) EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(f.router().pop(), !c.afterBack.isEmpty());
    if (!c.afterBack.isEmpty()) EXPECT_EQ(f.router().currentLocation(), c.afterBack);
  }
}

// A page over the shell holds at either width; the shell below it must not
// keep the wide settings pane for a narrow window.
TEST(RouterWidth, TheShellBelowAPageDropsItsPageOfTheOtherWidth) {
  ShellFixture f(stackSetup());
  showRouterAt(f, 1280);
  f.goTo("/Profile/settings");
  LanguageSettingsRoute{}.push(f.router());
  ShellFixture::settle();
  showRouterAt(f, 800);
  EXPECT_EQ(f.router().currentLocation(), "/LanguageSettings");
  EXPECT_TRUE(f.router().pop());
  EXPECT_EQ(f.router().currentLocation(), "/Profile");
  EXPECT_EQ(f.router().rootPageNames(), QStringList{"$shell"});
}

}  // namespace
}  // namespace zorva
