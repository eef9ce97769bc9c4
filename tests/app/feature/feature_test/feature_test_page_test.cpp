// The developer page's own operations against the fake tunnel service and
// the fake backend.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "recording_toast_host.h"
#include "core/database/app_database_provider.h"
#include "core/preferences/preferences.h"
#include "core/theme/app_theme.h"
#include "feature/feature_test/feature_test_page.h"
#include "feature/node/data/node_dao.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/desktop_singbox_service.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "feature/tunnel/data/leaf_core_config.h"
#include "foundation/theme/zorva_theme.h"
#include "leaf_service_process.h"
#include "node_backend_fixture.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using test::LeafServiceProcess;
using test::waitUntil;

// The page in a themed window of its own over the given container.
struct PageHost {
  explicit PageHost(ProviderContainer& container) : window(std::make_unique<QWidget>()) {
    // Views built before they are parented read the app-wide theme.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    setProviderScope(window.get(), &container);
    window->resize(420, 860);
    page = new FeatureTestPage(container, nullptr, window.get());
    page->resize(420, 860);
    window->show();
    test::settle();
  }
  std::unique_ptr<QWidget> window;
  FeatureTestPage* page = nullptr;
};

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

class LogLevelChange : public ::testing::Test {
 protected:
  LogLevelChange()
      : world({leafConfigSourceProvider.overrideWithValue(LeafConfigSource(tokyoConfig)),
               connectionControllerProvider.overrideWith(
                   [this] { return std::make_shared<ConnectionController>(controllerClock); })}) {
    qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
    world.nodes->active = Success(test::tokyo());
  }
  ~LogLevelChange() override { qunsetenv("LEAF_ASSET_LOCATION"); }

  LeafServiceProcess leaf;
  FakeClock controllerClock;
  ControllerWorld world;
};

TEST_F(LogLevelChange, ConnectedReloadsWithTheNewLevelDisconnectedSendsNothing) {
  ASSERT_TRUE(leaf.start());
  world.awaitBuilt();
  PageHost host(*world.container);

  // Disconnected: stored and toasted, nothing sent.
  test::runTask(host.page->setLeafLogLevel(LeafLogLevel::warn));
  EXPECT_EQ(world.container->read(Preferences::leafLogLevel), LeafLogLevel::warn);
  EXPECT_EQ(leaf.countFrames("reload"), 0);
  EXPECT_EQ(leaf.countFrames("start"), 0);
  EXPECT_EQ(world.recorder->toastTexts(), QStringList{"Log level updated"});

  auto connect = world.controller()->handleConnectionButtonTap();
  ASSERT_TRUE(waitUntil([&] { return world.state().connectionStatus == CoreStatus::connected; }));
  ASSERT_EQ(leaf.configs().size(), 1);
  EXPECT_TRUE(leaf.configs().at(0).contains("log-level = warn"));

  // Connected: the configuration goes again, with the new level; the same
  // level chosen again is written and sent again.
  for (const auto level : {LeafLogLevel::debug, LeafLogLevel::debug}) {
    const int before = leaf.countFrames("reload");
    test::runTask(host.page->setLeafLogLevel(level));
    ASSERT_TRUE(waitUntil([&] { return leaf.countFrames("reload") == before + 1; }));
    EXPECT_TRUE(leaf.configs().back().contains("log-level = debug"));
  }
  EXPECT_EQ(world.recorder->toastTexts(),
            (QStringList{"Log level updated", "Log level updated", "Log level updated"}));
}

TEST_F(LogLevelChange, AFailedReloadKeepsTheLevelAndShowsTheFailure) {
  ASSERT_TRUE(leaf.start({"--on", "reload=error:invalid_request:no"}));
  world.awaitBuilt();
  PageHost host(*world.container);
  auto connect = world.controller()->handleConnectionButtonTap();
  ASSERT_TRUE(waitUntil([&] { return world.state().connectionStatus == CoreStatus::connected; }));
  test::runTask(host.page->setLeafLogLevel(LeafLogLevel::trace));
  EXPECT_EQ(world.container->read(Preferences::leafLogLevel), LeafLogLevel::trace);
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts.front().first, ToastKind::error);
}

class NodeCacheReset : public test::NodeBackendTest {
 protected:
  void SetUp() override {
    NodeBackendTest::SetUp();
    toasts = std::make_unique<test::RecordingToastHost>();
  }
  void TearDown() override {
    host.reset();
    toasts.reset();
    NodeBackendTest::TearDown();
  }
  int storedNodes() {
    auto database = container->read(db::appDatabaseProvider);
    return static_cast<int>(test::runTask(NodeDao(*database).getNodeModels()).size());
  }
  QStringList toastTexts() const {
    QStringList out;
    for (const auto& s : toasts->shown) out << s.text;
    return out;
  }
  std::unique_ptr<test::RecordingToastHost> toasts;
  std::unique_ptr<PageHost> host;
};

TEST_F(NodeCacheReset, WithinTheRefreshIntervalTheListIsFetchedAgain) {
  auto service = container->read(nodeServiceProvider);
  ASSERT_TRUE(test::runTask(service->refresh()).isSuccess());
  const int filled = storedNodes();
  ASSERT_GT(filled, 0);
  const auto fetched = linesRequests();
  clock.advance(Milliseconds(10'000));  // well within 300 s
  host = std::make_unique<PageHost>(*container);
  test::runTask(host->page->refreshNodeCache());
  EXPECT_EQ(linesRequests(), fetched + 1);
  EXPECT_EQ(storedNodes(), filled);
  EXPECT_EQ(toastTexts(), QStringList{"Loaded successfully"});
}

TEST_F(NodeCacheReset, FailingLinesShowOnlyTheFailure) {
  auto service = container->read(nodeServiceProvider);
  ASSERT_TRUE(test::runTask(service->refresh()).isSuccess());
  setLinesMode("malformed");
  host = std::make_unique<PageHost>(*container);
  test::runTask(host->page->refreshNodeCache());
  ASSERT_EQ(toasts->shown.size(), 1u);
  EXPECT_EQ(toasts->shown.front().kind, ToastKind::error);
  EXPECT_NE(toasts->shown.front().text, "Loaded successfully");
}

}  // namespace
}  // namespace zorva
