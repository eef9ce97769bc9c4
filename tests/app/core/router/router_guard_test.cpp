/*
 * Sends sessions that are signed in, signed out, loading or failed to various locations and checks
 * where the guards let them end up. The rules cover width, sign-in, distribution channel, split
 * tunnelling and links given as locations, and one navigation may meet several of them. goTo
 * returns the location finally reached, so a table row compares what was asked with what came out.
 * Setting the fixture's width, unlike changing its session, has no effect until something resolves
 * again.
 */
#include <gtest/gtest.h>

#include "core/router/app_routes.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

// The fixture starts signed out, so tests of the other guards need this; otherwise a guarded
// location would end at /SignUp and hide the rule under test.
ShellSetup signedIn() {
  ShellSetup s;
  s.signedIn = true;
  return s;
}

TEST(RouterWidthRule, EveryWidthRedirectAt959And960) {
  struct Case {
    QString location, narrow, wide;
  };
  // 959 is the last narrow width and 960 the first wide one. Where a column equals the location,
  // no redirect applies at that width: /About stays at 959 and becomes /Profile/about at 960.
  const Case cases[] = {
      {"/Profile/settings", "/ProfileSetting", "/Profile/settings"},
      {"/Profile/about", "/About", "/Profile/about"},
      {"/Profile/split-tunneling", "/Profile", "/Profile/split-tunneling"},
      {"/Profile/faq/3", "/CommonIssueDetail/3", "/Profile/faq/3"},
      {"/Profile/help", "/HelperCenter", "/Profile/help"},
      {"/Profile/support", "/ContactCustomerService", "/Profile/support"},
      // The outer route's rule runs first: support's own narrow location.
      {"/Profile/support/42", "/ContactCustomerService", "/Profile/support/42"},
      {"/DesktopMembershipCenter", "/MembershipCenter", "/DesktopMembershipCenter"},
      {"/DesktopInviteFriends", "/InviteFriends", "/DesktopInviteFriends"},
      {"/ContactCustomerService", "/ContactCustomerService", "/Profile/support"},
      {"/CommonIssueDetail/7", "/CommonIssueDetail/7", "/Profile/faq/7"},
      {"/About", "/About", "/Profile/about"},
      {"/ProfileSetting", "/ProfileSetting", "/Profile/settings"},
      {"/ChatDetail/42", "/ChatDetail/42", "/Profile/support/42"},
      {"/InviteFriends", "/InviteFriends", "/DesktopInviteFriends"},
      {"/HelperCenter", "/HelperCenter", "/Profile/help"},
      {"/MembershipCenter", "/MembershipCenter", "/DesktopMembershipCenter"},
      {"/DeviceManagementPage", "/DeviceManagementPage", "/DeviceManagement"},
  };
  ShellFixture f(signedIn());
  for (const Case& c : cases) {
    f.width = 959;
    EXPECT_EQ(f.goTo(c.location), c.narrow) << c.location.toStdString();
    f.width = 960;
    EXPECT_EQ(f.goTo(c.location), c.wide) << c.location.toStdString();
  }
}

TEST(RouterWidthRule, ResizingAloneRunsNoRedirect) {
  ShellFixture f(signedIn());
  f.width = 960;
  ASSERT_EQ(f.goTo("/Profile/about"), "/Profile/about");
  // Only the number the fixture gives the router changes; no view is resized here, so nothing asks
  // for a new resolution.
  f.width = 959;
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/Profile/about");
  // A refresh resolves again, with the width of now.
  f.router().refresh();
  EXPECT_EQ(f.router().currentLocation(), "/About");
}

TEST(RouterSignInGuard, SignedOutUsersSeeOnlyPublicLocations) {
  struct Case {
    QString location, expected;
  };
  // Public locations keep their query or path value unchanged; guarded ones lead to a bare /SignUp
  // that does not carry the wanted location along.
  const Case cases[] = {
      {"/Profile", "/SignUp"},
      {"/DeviceManagement", "/SignUp"},
      {"/NotificationCenter", "/SignUp"},
      {"/FeatureTestPage", "/SignUp"},  // the channel allows it; the sign-in test still applies
      {"/Home", "/Home"},
      {"/TermsOfService", "/TermsOfService"},
      {"/PrivacyPolicy", "/PrivacyPolicy"},
      {"/LoadingBottomSheet/Wait", "/LoadingBottomSheet/Wait"},
      {"/SignUp?referral-code=AB12", "/SignUp?referral-code=AB12"},
      {"/ReferCode?is-new-user=true", "/ReferCode?is-new-user=true"},
  };
  ShellFixture f;
  for (const Case& c : cases) EXPECT_EQ(f.goTo(c.location), c.expected) << c.location.toStdString();
}

TEST(RouterSignInGuard, SigningOutOnAGuardedPageLeadsToSignUpAndSigningInStaysThere) {
  ShellFixture f(signedIn());
  ASSERT_EQ(f.goTo("/Profile"), "/Profile");
  f.auth().set(false);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/SignUp");
  // /SignUp is itself public, so it also holds for a signed-in user; the earlier /Profile is not
  // returned to.
  f.auth().set(true);
  ShellFixture::settle();
  EXPECT_EQ(f.router().currentLocation(), "/SignUp");
}

TEST(RouterSignInGuard, NoValueCountsAsSignedOut) {
  ShellSetup loading;
  loading.signedIn = std::nullopt;
  ShellFixture f(loading);
  EXPECT_EQ(f.goTo("/Profile"), "/SignUp");
  EXPECT_EQ(f.goTo("/Home"), "/Home");
  // Loaded and signed in: the refresh lets the guarded page through.
  f.auth().set(true);
  ShellFixture::settle();
  EXPECT_EQ(f.goTo("/Profile"), "/Profile");
  // The session is signed in up to here, so the way back to /SignUp comes from the error alone.
  f.auth().fail();
  ShellFixture::settle();
  EXPECT_EQ(f.goTo("/UserCenter"), "/SignUp");
}

// A failed reload keeps the old signed-in value next to its error: that value
// is not trusted, so guarded pages still lead to sign-up.
TEST(RouterSignInGuard, AnErrorHoldingAnOldSignedInValueCountsAsSignedOut) {
  ShellFixture f(signedIn());
  ASSERT_EQ(f.goTo("/Profile"), "/Profile");
  f.auth().failKeepingValue();
  ShellFixture::settle();
  const AsyncValue<AuthState> state = f.container->read(authNotifierProvider);
  // Both halves must hold first: with no old value left, the checks below would pass without
  // showing that the error outweighs it.
  ASSERT_TRUE(state.hasError());
  ASSERT_TRUE(state.hasValue() && state.valueOrNull()->isAuthenticated);
  for (const QString location : {"/Profile", "/DeviceManagement", "/NotificationCenter", "/UserCenter"})
    EXPECT_EQ(f.goTo(location), "/SignUp") << location.toStdString();
  EXPECT_EQ(f.goTo("/Home"), "/Home");
}

TEST(RouterFeatureTestGuard, ChannelAndEnvironment) {
  struct Case {
    DistributionChannel channel;
    Environment environment;
    QString expected;
  };
  // For desktopOther the environment decides: open with dev and prodMock, shut with prod. On the
  // two store channels a dev or mock environment does not open the page.
  const Case cases[] = {
      {DistributionChannel::dev, Environment::dev, "/FeatureTestPage"},
      {DistributionChannel::desktopOther, Environment::dev, "/FeatureTestPage"},
      {DistributionChannel::desktopOther, Environment::prodMock, "/FeatureTestPage"},
      {DistributionChannel::desktopOther, Environment::prod, "/Home"},  // a shipped build
      {DistributionChannel::macTestflight, Environment::prod, "/Home"},
      {DistributionChannel::iosAppStore, Environment::dev, "/Home"},
      {DistributionChannel::androidGooglePlay, Environment::prodMock, "/Home"},
  };
  for (const Case& c : cases) {
    ShellSetup s = signedIn();
    s.channel = c.channel;
    s.environment = c.environment;
    ShellFixture f(s);
    EXPECT_EQ(f.goTo("/FeatureTestPage"), c.expected)
        << enumName(c.channel).toStdString() << "/" << enumName(c.environment).toStdString();
    // The token page plants unsigned tokens: it follows the same gate.
    ShellFixture tokens(s);
    EXPECT_EQ(tokens.goTo("/TokenTest"), c.expected == "/Home" ? QString("/Home") : QString("/TokenTest"))
        << enumName(c.channel).toStdString() << "/" << enumName(c.environment).toStdString();
    // So does the package-download page.
    ShellFixture downloads(s);
    EXPECT_EQ(downloads.goTo("/UpdateDownloadTest"),
              c.expected == "/Home" ? QString("/Home") : QString("/UpdateDownloadTest"))
        << enumName(c.channel).toStdString() << "/" << enumName(c.environment).toStdString();
  }
}

TEST(RouterSplitTunnellingGuard, UnavailableGoesToProfileAtAnyWidth) {
  ShellSetup s = signedIn();
  s.splitTunnelingAvailable = false;
  s.environment = Environment::prod;
  ShellFixture f(s);
  // The wide case is the one that shows this guard: at 800 the width rule alone would already lead
  // from split-tunneling to /Profile.
  f.width = 1280;
  EXPECT_EQ(f.goTo("/Profile/split-tunneling"), "/Profile");
  f.width = 800;
  EXPECT_EQ(f.goTo("/Profile/split-tunneling"), "/Profile");
}

TEST(RouterDeepLinkGuard, ALinkAsALocationGoesHome) {
  ShellFixture f(signedIn());
  // The link is not opened as the page it names: this one ends in Profile, yet leads to /Home
  // although the user is signed in.
  EXPECT_EQ(f.goTo("zorvavpn://open/Profile"), "/Home");
  EXPECT_EQ(f.goTo("https://go.zorvavpn.com/i/ABC12"), "/Home");
  EXPECT_EQ(f.shownName(), "Home");
}

TEST(RouterErrors, UnshowableLocationsEndOnTheErrorPage) {
  // Two kinds end alike: /Nowhere matches no route, while the rest match one but carry a value
  // that cannot be read or lack a required one.
  const QString cases[] = {
      "/ChatDetail/abc", "/SignUpSuccess?is-new-user=yes", "/SignUpSuccess", "/Nowhere", "/Profile/faq/x",
      "/UpdateBottomSheet/1.0/maybe",
  };
  ShellFixture f(signedIn());
  for (const QString& c : cases) {
    f.goTo(c);
    EXPECT_EQ(f.shownName(), "$error") << c.toStdString();
    // The error page stands alone at the root, without the shell beneath it.
    EXPECT_EQ(f.router().rootPageNames(), QStringList{"$error"}) << c.toStdString();
  }
  // The error page is no dead end: a valid location shows normally afterwards, here redirected to
  // the wide page at /Profile/support/42.
  f.goTo("/ChatDetail/42");
  EXPECT_EQ(f.shownName(), "DesktopChatDetail");
}

}  // namespace
}  // namespace zorva
