/*
 * Checks the path of a deep link from raw text to a place in the app. A pure function first turns
 * the accepted forms into one internal scheme or refuses them; the service then maps the result to
 * a location, depending on sign-in state and window width. LinkRig joins the service to a shell, a
 * fake clock and a fake launch host, so a test can deliver a link at start or later and step
 * through the 300 ms hold. While the service is busy, further links are dropped rather than
 * queued.
 */
#include <gtest/gtest.h>

#include "core/logger/logger.h"
#include "core/router/deep_link_service.h"
#include "core/router/deep_link_uri.h"
#include "platform/os/deep_link_facility.h"
#include "platform/time/fake_clock.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

TEST(DeepLinkUri, AcceptedForms) {
  // Scheme and host are lowered, but the path keeps its case, since Profile is a route name. For
  // web links /open must be the whole path, and its query and fragment are dropped. After /i/ only
  // the first segment counts: it is decoded and trimmed, anything behind it is ignored, and a
  // blank one is refused. The host has to match as a whole, ignoring case, and plain http is
  // refused.
  const std::pair<QString, std::optional<QString>> cases[] = {
      {"zorvavpn://open/Profile", "zorvavpn://open/Profile"},
      {"ZorvaVPN://Open/Home?x=1", "zorvavpn://open/Home?x=1"},
      {"zorvavpn://anything/else", "zorvavpn://anything/else"},
      {"https://go.zorvavpn.com/open", "zorvavpn://open"},
      {"https://go.zorvavpn.com/open?utm=1#top", "zorvavpn://open"},
      {"https://go.zorvavpn.com/open/Profile", std::nullopt},
      {"https://go.zorvavpn.com/i/ABC12", "zorvavpn://invite?code=ABC12"},
      {"https://go.zorvavpn.com/i/%20ABC12%20/more", "zorvavpn://invite?code=ABC12"},
      {"https://go.zorvavpn.com/i/%20%20", std::nullopt},
      {"https://go.zorvavpn.com/i//ABC12", std::nullopt},
      {"https://go.zorvavpn.com/i/", std::nullopt},
      {"https://go.zorvavpn.com/i/ABC12/", "zorvavpn://invite?code=ABC12"},
      {"https://go.zorvavpn.com/i", std::nullopt},
      {"https://elsewhere.example/open", std::nullopt},
      {"https://GO.ZorvaVPN.com/open", "zorvavpn://open"},
      // Hosts that only look like the link host.
      {"https://evilgo.zorvavpn.com/open", std::nullopt},
      {"https://x.go.zorvavpn.com/open", std::nullopt},
      {"https://go.zorvavpn.com.evil.example/open", std::nullopt},
      {"https://notgo.zorvavpn.com/i/ABC12", std::nullopt},
      {"https://go.zorvavpn.community/open", std::nullopt},
      {"http://go.zorvavpn.com/open", std::nullopt},
      {"/Home", std::nullopt},
  };
  for (const auto& [link, expected] : cases) {
    const auto got = normalizeDeepLinkUri(link);
    // Stops at the first mismatch, since the expected value is read below whenever there is a
    // result.
    ASSERT_EQ(got.has_value(), expected.has_value()) << link.toStdString();
    if (got) EXPECT_EQ(got->toString(), *expected) << link.toStdString();
  }
}

// Stands in for the system side: initial holds the arguments of a cold start, and the stored
// handler lets a test pass on arguments while the app runs.
class Launches : public LaunchArgumentsHost {
 public:
  QStringList arguments() const override { return initial; }
  void setLaunchArgumentsHandler(std::function<void(const QStringList&)> h) override { handler = std::move(h); }
  QStringList initial;
  std::function<void(const QStringList&)> handler;
};

struct LinkRig {
  explicit LinkRig(std::optional<bool> signedIn, QStringList initial = {}) {
    // Has to happen before the container is built, because the service reads the launch arguments
    // when it starts.
    launches->initial = std::move(initial);
    ShellSetup s;
    s.signedIn = signedIn;
    s.extraOverrides = {
        deepLinkClockProvider.overrideWithValue(&clock),
        launchArgumentsHostProvider.overrideWithValue(std::static_pointer_cast<LaunchArgumentsHost>(launches)),
    };
    fixture.emplace(std::move(s));
    fixture->router();
    // Listening starts the service, and the kept subscription holds it for the life of the rig.
    // The router is created one line earlier, so a link from the launch arguments already finds
    // it.
    keep = fixture->container->listen(deepLinkServiceProvider, [](auto, auto) {});
    ShellFixture::settle();
  }
  void deliver(const QString& link) {
    // Works only once the service has registered its handler, which the constructor brings about.
    launches->handler({link});
    ShellFixture::settle();
  }
  void advance(int ms) {
    clock.advance(Milliseconds(ms));
    ShellFixture::settle();
  }
  DeepLinkService& service() { return *fixture->container->read(deepLinkServiceProvider.notifier()); }
  QString location() { return fixture->router().currentLocation(); }

  FakeClock clock;
  std::shared_ptr<Launches> launches = std::make_shared<Launches>();
  std::optional<ShellFixture> fixture;
  // Declared last so that it is released first, while the container it listens to still exists.
  Subscription keep;
};

TEST(DeepLinkService, LinksBecomeLocations) {
  struct Case {
    QString link;
    bool signedIn;
    int width;
    QString expected;
  };
  // A signed-out user who asks for a protected page lands on /SignUp. Width picks the variant:
  // About is nested under /Profile at 1280 but stands alone at 800. An invite carries its code to
  // sign-up and does nothing for someone already signed in. Refused links leave the start location
  // /Home as it is.
  const Case cases[] = {
      {"zorvavpn://open", true, 1280, "/Home"},
      {"zorvavpn://open/Profile", true, 1280, "/Profile"},
      {"zorvavpn://open/Profile", false, 1280, "/SignUp"},
      {"zorvavpn://open/SignUp", false, 1280, "/Home"},  // blocked: stays
      {"zorvavpn://open/FeatureTestPage", true, 1280, "/Home"},
      {"zorvavpn://open/Home?x=1", true, 1280, "/Home"},
      {"zorvavpn://open/About", true, 1280, "/Profile/about"},
      {"zorvavpn://open/About", true, 800, "/About"},
      {"zorvavpn://open/InviteFriends", true, 1280, "/DesktopInviteFriends"},
      {"https://go.zorvavpn.com/open?x=1", true, 1280, "/Home"},
      {"https://go.zorvavpn.com/i/ABC12", false, 1280, "/SignUp?referral-code=ABC12"},
      {"zorvavpn://invite?code=ABC12", false, 1280, "/SignUp?referral-code=ABC12"},
      {"zorvavpn://invite?code=ABC12", true, 1280, "/Home"},  // ignored
      {"zorvavpn://invite", false, 1280, "/SignUp"},
      {"zorvavpn://elsewhere/Profile", true, 1280, "/Home"},
      {"https://elsewhere.example/open", true, 1280, "/Home"},
      {"https://evilgo.zorvavpn.com/i/ABC12", false, 1280, "/Home"},
      {"https://go.zorvavpn.com.evil.example/i/ABC12", false, 1280, "/Home"},
  };
  for (const Case& c : cases) {
    LinkRig rig(c.signedIn);
    rig.fixture->width = c.width;
    rig.deliver(c.link);
    EXPECT_EQ(rig.location(), c.expected) << c.link.toStdString();
    // Lets the hold run out, so the check below fails if any kind of link leaves the service busy.
    rig.advance(300);
    EXPECT_FALSE(rig.service().isBusy()) << c.link.toStdString();
  }
}

TEST(DeepLinkService, OneLinkAtATimeWithAHoldAfterNavigation) {
  LinkRig rig(true);
  rig.deliver("zorvavpn://open/Profile");
  EXPECT_TRUE(rig.service().isBusy());
  rig.deliver("zorvavpn://open/DeviceManagement");  // within 300 ms: dropped
  // One millisecond before the hold ends the service is still busy, and the dropped link has not
  // been carried out late.
  rig.advance(299);
  EXPECT_EQ(rig.location(), "/Profile");
  EXPECT_TRUE(rig.service().isBusy());
  rig.advance(1);
  EXPECT_FALSE(rig.service().isBusy());
  rig.deliver("zorvavpn://open/DeviceManagement");
  EXPECT_EQ(rig.location(), "/DeviceManagement");
  // No navigation, no hold.
  rig.advance(300);
  rig.deliver("zorvavpn://open/Nope");
  // Checked without moving the clock: a link that leads nowhere must not block the next one.
  EXPECT_FALSE(rig.service().isBusy());
}

class LinkLogs : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override {
    lines << r.message;
    // Gathers warnings and anything more severe separately, so they can be held to a stricter
    // check than the other lines.
    if (r.level >= LogLevel::warning) warnings << r.message;
  }
  QStringList lines;
  QStringList warnings;  // what leaves the machine with the logs
};

TEST(DeepLinkService, WarningsNameOnlyTheSchemeAndHostOfALink) {
  auto logs = std::make_shared<LinkLogs>();
  // Set before the rig is built, so that lines logged while the service starts are caught too.
  Logger::setPrinter(logs, LogLevel::all);
  LinkRig rig(true);
  rig.deliver("https://user:pw@elsewhere.example/i/SECRET1?email=a%40b.example#frag");
  rig.advance(300);
  rig.deliver("zorvavpn://open/Profile");
  // Arrives within the hold of the link before it, which leads to the line about already handling
  // a link. That line has to stop at the host as well.
  rig.deliver("https://go.zorvavpn.com/i/SECRET2?email=a%40b.example");
  rig.advance(300);
  // A path outside the list and an unknown host are not written out either.
  rig.deliver("zorvavpn://open/SECRET3");
  rig.advance(300);
  rig.deliver("zorvavpn://secret4/Profile");
  rig.advance(300);
  Logger::setPrinter(nullptr, LogLevel::all);
  EXPECT_TRUE(logs->lines.contains("Deep link 'open' blocked for a path outside the list"))
      << logs->lines.join('\n').toStdString();
  EXPECT_TRUE(logs->lines.contains("Unknown deep link host")) << logs->lines.join('\n').toStdString();
  EXPECT_TRUE(logs->lines.contains("Ignoring unsupported deep link: https://elsewhere.example"))
      << logs->lines.join('\n').toStdString();
  EXPECT_TRUE(logs->lines.contains("Already handling a deep link, ignoring: https://go.zorvavpn.com"))
      << logs->lines.join('\n').toStdString();
  // Goes through each line that mentions a deep link, at any level, and looks for pieces of the
  // user info, path, query and fragment. The address is tried both decoded and encoded, since
  // either form could be written.
  for (const QString& line : logs->lines.filter("deep link", Qt::CaseInsensitive))
    for (const char* secret : {"SECRET", "a@b", "a%40b", "pw", "frag"})
      EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
  // Ignores case, so it also finds the unknown host secret4, which the case-sensitive search above
  // would pass over.
  for (const QString& line : logs->warnings)
    EXPECT_FALSE(line.contains("secret", Qt::CaseInsensitive)) << line.toStdString();
}

TEST(DeepLinkService, AColdStartLinkWaitsForTheSignInState) {
  // The sign-in state is still unknown. The first argument is a plain option, and the service has
  // to pick the link out from behind it.
  LinkRig rig(std::nullopt, {"--minimized", "zorvavpn://open/Profile"});
  rig.advance(0);  // the frame after start
  // The link is kept, not dropped: until the state is known, the service can't tell whether
  // /Profile is allowed.
  EXPECT_EQ(rig.service().pendingLink(), QUrl("zorvavpn://open/Profile"));
  EXPECT_EQ(rig.location(), "/Home");
  // Once the state is known, the waiting link is carried out and cleared without being delivered
  // again.
  rig.fixture->auth().set(true);
  ShellFixture::settle();
  rig.advance(10);
  EXPECT_FALSE(rig.service().pendingLink().has_value());
  EXPECT_EQ(rig.location(), "/Profile");
  rig.advance(300);
}

TEST(DeepLinkService, TheSameLinkTwiceWithinTheHoldIsHandledOnce) {
  LinkRig rig(false, {"zorvavpn://open/DeviceManagement"});
  rig.advance(0);
  EXPECT_EQ(rig.location(), "/SignUp");
  // Moves away by hand, so a second handling would be visible: it would lead back to /SignUp.
  // Staying on /Home shows that the repeat was dropped.
  rig.fixture->router().go("/Home");
  rig.deliver("zorvavpn://open/DeviceManagement");
  EXPECT_EQ(rig.location(), "/Home");
  rig.advance(300);
}

}  // namespace
}  // namespace zorva
