// The application-icon service against the runner's own channel handler:
// what reaches the window, and what is remembered in "app_icon_theme".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "app_icon_channel_handler.h"
#include "core/logger/logger.h"
#include "core/preferences/preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "feature/app_icon/app_icon_service.h"
#include "platform/channel/engine_channels.h"
#include "platform/state/provider_container.h"
#include "run_task.h"

namespace zorva {
namespace {

// Keeps log messages in memory, since a failed sync shows itself only through its warning.
class IconLogPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

// Each test gets its own preferences file, window and registries. A call runs from the service
// through the recording registry to the runner's handler, and the reply travels back the same way,
// so both the arguments sent and the stored preference can be checked.
class AppIconServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_shared<IconLogPrinter>();
    Logger::setPrinter(printer, LogLevel::all);
    const QString file = dir.filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(
        std::vector<ProviderOverride>{preferencesFilePathProvider.overrideWith([file](Ref) { return file; }),
                                      engineChannelsProvider.overrideWithValue(registry)});
    // Waits for the preferences to load first, because theme() and setTheme() read their providers
    // without waiting.
    test::runTask(readFuture(*container, sharedPreferencesProvider));
    // The runner's handler serves an inner registry; the one the service
    // calls records each call's arguments and forwards it.
    handler = std::make_unique<runner::AppIconChannelHandler>(
        forwarding, window,
        [this](int id) { return iconsLoad ? runner::AppIconChannelHandler::builtInIcon(id) : QIcon(); },
        [](int) {});
    // The reply is shared and captured by the inner callback, so it stays valid even if the answer
    // comes after this handler has returned.
    registry->setHandler(channel::kAppIconChannel, [this](const channel::MethodCall& call,
                                                          std::shared_ptr<channel::MethodReply> reply) {
      calls.push_back(call.arguments.toMap());
      // Passes on success, error and not implemented as they are. The service therefore sees the
      // runner's own error code, which the refused switch test relies on.
      forwarding.invoke(channel::kAppIconChannel, call, [reply](channel::MethodResponse r) {
        if (r.isSuccess()) {
          reply->success(r.value);
        } else if (r.kind == channel::MethodResponse::Kind::Error) {
          reply->error(r.errorCode, r.errorMessage, r.errorDetails);
        } else {
          reply->notImplemented();
        }
      });
    });
  }
  // The logger's printer is global, so it is cleared to keep later tests from writing into this
  // one's list.
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }

  QString theme() { return container->read(Preferences::appIconTheme); }
  // Writes the preference directly, past the service, so no channel call is recorded for it.
  void setTheme(const QString& v) {
    test::runTask(container->read(Preferences::appIconTheme.notifier())->update(v));
  }
  std::shared_ptr<AppIconService> service() { return container->read(appIconServiceProvider); }

  QTemporaryDir dir;
  std::shared_ptr<IconLogPrinter> printer;
  std::shared_ptr<channel::MethodChannelRegistry> registry =
      std::make_shared<channel::MethodChannelRegistry>();
  // Declared before the handler, as is the window: the handler refers to both and must be
  // destroyed before them.
  channel::MethodChannelRegistry forwarding;
  QWidget window;
  bool iconsLoad = true;
  std::unique_ptr<runner::AppIconChannelHandler> handler;
  std::vector<QVariantMap> calls;
  std::unique_ptr<ProviderContainer> container;
};

UserModel member(MembershipStatus pro, MembershipStatus premium) {
  UserModel u;
  u.proStatus = pro;
  u.premiumStatus = premium;
  return u;
}

// An active premium line also opens the pro icon, but an active pro line does not open the premium
// one. Pending counts as no membership, and the standard icon is open even without a user.
TEST(AppIconChoice, UseFollowsTheActiveMembership) {
  ProviderContainer c;
  PlatformAppIconService s(c);
  const auto none = MembershipStatus::none, active = MembershipStatus::active,
             pending = MembershipStatus::pending;
  struct Case {
    std::optional<UserModel> user;
    bool standard, pro, premium;
  } cases[] = {
      {std::nullopt, true, false, false},
      {member(none, none), true, false, false},
      {member(active, none), true, true, false},
      {member(none, active), true, true, true},
      {member(pending, pending), true, false, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(s.canUseIcon(k.user, LineType::standard), k.standard);
    EXPECT_EQ(s.canUseIcon(k.user, LineType::pro), k.pro);
    EXPECT_EQ(s.canUseIcon(k.user, LineType::premium), k.premium);
  }
  // The stored text is matched with its case, so "Premium" falls back to standard just like the
  // unknown "gold".
  EXPECT_EQ(appIconThemeFromValue("premium"), LineType::premium);
  EXPECT_EQ(appIconThemeFromValue("Premium"), LineType::standard);
  EXPECT_EQ(appIconThemeFromValue("gold"), LineType::standard);
}

TEST_F(AppIconServiceTest, ChoicesAndSyncReachTheRunnerAndAreRemembered) {
  // A premium member picks the premium icon.
  test::runTask(service()->apply(LineType::premium));
  ASSERT_EQ(calls.size(), 1u);
  // The preference says "premium" but the channel says "svip"; likewise pro is "vip" and standard
  // is "default". A direct choice sends silence false, a sync sends true.
  EXPECT_EQ(calls[0], (QVariantMap{{"iconName", "svip"}, {"silence", false}}));
  EXPECT_EQ(theme(), "premium");

  // The premium line lapsed at the next refresh: back to standard, silently.
  test::runTask(service()->syncForUser(member(MembershipStatus::none, MembershipStatus::none)));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], (QVariantMap{{"iconName", "default"}, {"silence", true}}));
  EXPECT_EQ(theme(), "standard");

  // A pro member with an active premium line keeps the remembered pro icon.
  setTheme("pro");
  // Pro is inactive here, yet the active premium line permits the pro icon. The sync keeps that
  // choice and does not raise it to premium.
  test::runTask(service()->syncForUser(member(MembershipStatus::none, MembershipStatus::active)));
  EXPECT_EQ(calls.back(), (QVariantMap{{"iconName", "vip"}, {"silence", true}}));
  EXPECT_EQ(theme(), "pro");

  // An unknown remembered value is the standard icon.
  setTheme("gold");
  // Both lines are active, so the fallback comes from the unknown value alone and not from a
  // missing membership.
  test::runTask(service()->syncForUser(member(MembershipStatus::active, MembershipStatus::active)));
  EXPECT_EQ(calls.back(), (QVariantMap{{"iconName", "default"}, {"silence", true}}));
  EXPECT_EQ(theme(), "standard");

  // Sign-out: no user, the standard icon, remembered.
  setTheme("premium");
  test::runTask(service()->syncForUser(std::nullopt));
  EXPECT_EQ(calls.back()["iconName"], "default");
  EXPECT_EQ(theme(), "standard");
}

TEST_F(AppIconServiceTest, ARefusedSwitchKeepsThePreference) {
  // Starts from a value other than standard, so a reset to the default would show up as well as a
  // wrongly saved "premium".
  setTheme("pro");
  iconsLoad = false;
  try {
    test::runTask(service()->apply(LineType::premium));
    ADD_FAILURE() << "apply should fail";
  } catch (const ChannelCallFailed& e) {
    EXPECT_EQ(e.response().errorCode, "SET_ICON_FAILED");
  }
  // The preference is saved only once the runner has accepted the icon, so the failed switch
  // leaves "pro".
  EXPECT_EQ(theme(), "pro");

  // The sync swallows the failure with its warning.
  test::runTask(service()->syncForUser(member(MembershipStatus::active, MembershipStatus::none)));
  // Icons still fail to load here. The member may use pro, so the sync asks for it, is refused,
  // and must return normally with the preference unchanged.
  EXPECT_EQ(theme(), "pro");
  EXPECT_TRUE(printer->lines.contains("Failed to sync app icon for current membership."));
}

}  // namespace
}  // namespace zorva
