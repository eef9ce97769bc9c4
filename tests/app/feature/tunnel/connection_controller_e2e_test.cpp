// The connection controller through the facade and the real trelis library
// to the fake tunnel service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/preferences/preferences.h"
#include "feature/desktop/system_tray_notifier.h"
#include "feature/tunnel/data/desktop_singbox_service.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "feature/tunnel/data/leaf_core_config.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "leaf_service_process.h"
#include "platform/os/launch_at_startup.h"
#include "platform/os/tray_icon.h"
#include "platform/time/fake_clock.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using test::LeafServiceProcess;
using test::waitUntil;

const QByteArray kExpectedText =
    "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = cn\n\n"
    "[Env]\nASSET_LOCATION = D:\\ZorvaVPN\\core\nAUTO_DOWNLOAD = false\n\n"
    "[Proxy]\nMySS2022 = ss, 198.51.100.4, 8388, encrypt-method=2022-blake3-aes-256-gcm, "
    "password=S2V5LWZvci10ZXN0cw==, mux=true\n";

QCoro::Task<Result<ServerModel>> tokyoServer(Ref, bool) {
  ShadowsocksServer s;
  s.id = 12;
  s.name = "Tokyo 1";
  s.address = "198.51.100.4";
  s.port = 8388;
  s.authPayload = "S2V5LWZvci10ZXN0cw==";
  s.encryption = ShadowsocksEncryption::blake3Aes256Gcm;
  co_return Success(ServerModel(s));
}

QCoro::Task<QString> tokyoConfig(Ref ref, bool useCache, bool fallback) {
  return LeafCoreConfig::generateWith(ref, tokyoServer, useCache, fallback);
}

class ConnectionControllerEndToEndTest : public ::testing::Test {
 protected:
  ConnectionControllerEndToEndTest()
      : world({leafConfigSourceProvider.overrideWithValue(LeafConfigSource(tokyoConfig)),
               connectionControllerProvider.overrideWith(
                   [this] { return std::make_shared<ConnectionController>(controllerClock); })}) {
    qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
    world.nodes->active = Success(test::tokyo());
  }
  ~ConnectionControllerEndToEndTest() override { qunsetenv("LEAF_ASSET_LOCATION"); }

  void tap() {
    auto t = world.controller()->handleConnectionButtonTap();
    pending.push_back(std::make_unique<QCoro::Task<>>(std::move(t)));
  }
  CoreStatus status() { return world.state().connectionStatus; }
  // The service sends its status event ahead of the start reply, so
  // "connected" shows while the connect still holds the operation slot; the
  // next operation would be ignored as concurrent until the taps have ended.
  bool connectedAndSettled() {
    for (const auto& t : pending)
      if (!t->isReady()) return false;
    return status() == CoreStatus::connected;
  }

  LeafServiceProcess leaf;
  FakeClock controllerClock;
  ControllerWorld world;
  std::vector<std::unique_ptr<QCoro::Task<>>> pending;
};

TEST_F(ConnectionControllerEndToEndTest, ConnectReachesConnectedWithTheTextTheServiceReceived) {
  ASSERT_TRUE(leaf.start());
  EXPECT_EQ(world.awaitBuilt().connectionStatus, CoreStatus::disconnected);
  tap();
  tap();
  EXPECT_TRUE(world.recorder->lines.contains("Ignoring concurrent core operation"));
  ASSERT_TRUE(waitUntil([&] { return connectedAndSettled(); }));
  ASSERT_EQ(leaf.configs().size(), 1);
  EXPECT_EQ(leaf.configs().at(0), kExpectedText);
  EXPECT_EQ(leaf.countFrames("start"), 1);

  std::vector<QStringList> logs;
  auto service = world.container->read(singboxServiceProvider);
  Subscription sub = service->watchLogs().listen([&](const QStringList& l) { logs.push_back(l); });
  // A new listener first gets the lines held so far; the service's own log
  // event may still be on its way.
  EXPECT_TRUE(waitUntil([&] { return !logs.empty() && logs.back().contains("[INFO] tunnel core started"); }))
      << (logs.empty() ? QString() : logs.back().join('\n')).toStdString();

  tap();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::disconnected; }));
  EXPECT_EQ(leaf.countFrames("stop"), 1);
  EXPECT_TRUE(world.recorder->toasts.empty());
}

// The tray's menu, as the tray platform receives it.
class MenuTray : public TrayIcon {
 public:
  void setIcon(const QString& path) override { icon = path; }
  void setContextMenu(std::vector<TrayMenuItem> items) override { menu = std::move(items); }
  void popUpContextMenu() override {}
  void destroy() override {}
  void addListener(TrayListener*) override {}
  void removeListener(TrayListener*) override {}
  const TrayMenuItem* item(const QString& key) const {
    for (const TrayMenuItem& i : menu)
      if (i.key == key) return &i;
    return nullptr;
  }
  QString icon;
  std::vector<TrayMenuItem> menu;
};

class NoLaunchAtStartup : public LaunchAtStartup {
 public:
  void setup(QString, QString) override {}
  bool isEnabled() override { return false; }
  void enable() override {}
  void disable() override {}
};

TEST(TrayEndToEnd, TheTraysConnectItemStartsTheTunnelAndItsDisconnectStopsIt) {
  LeafServiceProcess leaf;
  ASSERT_TRUE(leaf.start());
  qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
  auto tray = std::make_shared<MenuTray>();
  // The controller's own waits (camera moves after a tray connect) run on a clock the test moves.
  FakeClock clock;
  ControllerWorld world({leafConfigSourceProvider.overrideWithValue(LeafConfigSource(tokyoConfig)),
                         connectionControllerProvider.overrideWith(
                             [&clock] { return std::make_shared<ConnectionController>(clock); }),
                         trayIconProvider.overrideWithValue(std::static_pointer_cast<TrayIcon>(tray)),
                         launchAtStartupProvider.overrideWithValue(
                             std::static_pointer_cast<LaunchAtStartup>(std::make_shared<NoLaunchAtStartup>()))});
  world.nodes->active = Success(test::tokyo());
  world.awaitBuilt();
  auto until = [&](auto done) {
    return waitUntil([&] {
      clock.advance(Milliseconds(100));
      return done();
    });
  };
  // As start-up does: the tray fills its menu at the tunnel's first status.
  Subscription kept = systemTrayNotifierProvider.subscribeIn(*world.container, [] {});
  world.container->read(systemTrayNotifierProvider);
  auto status = [&] { return world.state().connectionStatus; };
  ASSERT_TRUE(until([&] { return tray->item("tray.connect") != nullptr; }));
  const auto press = tray->item("tray.connect")->action;
  ASSERT_TRUE(press);
  // A toggle collapses the sheet as it starts and resets it as its last step,
  // just before it gives up the operation slot. The sheet's state lives only
  // while watched, as the sheet view does in the window.
  Subscription sheet = draggableSheetProvider.subscribeIn(*world.container, [] {});
  auto toggleRunning = [&] { return world.container->read(draggableSheetProvider).shouldCollapse; };
  press();
  ASSERT_TRUE(toggleRunning());
  // The service's answers come in real time; moving the clock meanwhile would
  // run out the command's time limit on a loaded machine.
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::connected; }));
  EXPECT_EQ(leaf.countFrames("start"), 1);
  ASSERT_EQ(leaf.configs().size(), 1);
  EXPECT_EQ(leaf.configs().at(0), kExpectedText);
  // The menu and the icon follow the tunnel.
  ASSERT_TRUE(until([&] { return tray->item("tray.disconnect") != nullptr; }));
  EXPECT_EQ(tray->icon, trayIconPathFor(CoreStatus::connected));
  // The service reports "connected" before it answers the start, and the
  // connect holds the slot until that answer is handled: a press before then
  // is ignored as concurrent.
  ASSERT_TRUE(waitUntil([&] { return !toggleRunning(); }));
  const auto stop = tray->item("tray.disconnect")->action;
  stop();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::disconnected; }));
  EXPECT_EQ(leaf.countFrames("stop"), 1);
  ASSERT_TRUE(until([&] { return tray->item("tray.connect") != nullptr; }));
  EXPECT_EQ(tray->icon, trayIconPathFor(CoreStatus::disconnected));
  qunsetenv("LEAF_ASSET_LOCATION");
}

TEST_F(ConnectionControllerEndToEndTest, AStartTheServiceNeverAnswersEndsDisconnected) {
  ASSERT_TRUE(leaf.start({"--on", "start=silent"}));
  world.awaitBuilt();
  tap();
  ASSERT_TRUE(leaf.waitForFrame("start"));
  EXPECT_EQ(status(), CoreStatus::connecting);
  controllerClock.advance(Milliseconds(8000));
  test::settle();
  EXPECT_EQ(status(), CoreStatus::disconnected);
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Failed to start connection. Please try again."));
}

TEST_F(ConnectionControllerEndToEndTest, AFailedSwitchRestoresTheNodeAndTheStoredId) {
  ASSERT_TRUE(leaf.start({"--on", "reload=error:invalid_request:no such node"}));
  test::runTask(world.container->read(Preferences::activeNodeId.notifier())->update(12));
  world.awaitBuilt();
  tap();
  ASSERT_TRUE(waitUntil([&] { return connectedAndSettled(); }));
  NodeModel osaka = test::tokyo(34);
  osaka.city = "Osaka";
  auto t = world.controller()->handleMarkerLongPress(osaka);
  ASSERT_TRUE(waitUntil([&] { return t.isReady(); }));
  EXPECT_EQ(world.state().activeNode, test::tokyo());
  EXPECT_EQ(world.container->read(Preferences::activeNodeId), 12);
  EXPECT_EQ(leaf.countFrames("reload"), 1);
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Server switch failed. Please try again later."));
}

TEST_F(ConnectionControllerEndToEndTest, AServiceThatDiesIsReconnectedAndCanConnectAgain) {
  ASSERT_TRUE(leaf.start());
  world.awaitBuilt();
  tap();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::connected; }));
  leaf.kill();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::disconnected; }));
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Failed to start connection. Please try again."));
  EXPECT_TRUE(world.recorder->lines.contains("Leaf daemon event stream disconnected"));

  ASSERT_TRUE(leaf.start());
  auto service =
      std::static_pointer_cast<DesktopSingboxService>(world.container->read(singboxServiceProvider));
  ASSERT_TRUE(waitUntil([&] { return service->hasClient(); }, 15000));
  tap();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::connected; }));
  EXPECT_EQ(leaf.configs().size(), 2);
  EXPECT_EQ(leaf.configs().at(1), kExpectedText);
}

}  // namespace
}  // namespace zorva
