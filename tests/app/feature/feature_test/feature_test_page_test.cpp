// The developer page's own operations against the fake tunnel service and
// the fake backend.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "recording_share_sheet.h"
#include "recording_toast_host.h"
#include "core/directories/app_directories.h"
#include "feature/app_icon/app_icon_sync.h"
#include "core/share/share_sheet_provider.h"
#include "feature/user/presentation/user_controller.h"
#include <QDirIterator>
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
  // Sets up the surroundings first and the page last: the app-wide theme, the window's own theme,
  // the provider scope, then the page as a child of that window. The final settle lets the shown
  // page finish its pending work before a test calls it.
  explicit PageHost(ProviderContainer& container) : window(std::make_unique<QWidget>()) {
    // Views built before they are parented read the app-wide theme.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    // Set before the page is built, so the scope is already on the parent window during the page's
    // construction.
    setProviderScope(window.get(), &container);
    window->resize(420, 860);
    page = new FeatureTestPage(container, nullptr, window.get());
    page->resize(420, 860);
    window->show();
    test::settle();
  }
  // Owns the page through Qt's parent link, so resetting the window deletes the page and leaves
  // the raw pointer below dangling.
  std::unique_ptr<QWidget> window;
  FeatureTestPage* page = nullptr;
};

// Ignores both arguments and succeeds with one fixed Shadowsocks server, so a generated
// configuration does not depend on which node is chosen.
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

// Only the server lookup is replaced; the text still comes from LeafCoreConfig, which is why the
// tests can look for the log level in it.
QCoro::Task<QString> tokyoConfig(Ref ref, bool useCache, bool fallback) {
  return LeafCoreConfig::generateWith(ref, tokyoServer, useCache, fallback);
}

// Joins a fake service process, a fake clock and a controller world whose configuration source is
// tokyoConfig. The controller override captures this and takes its clock from the fixture.
class LogLevelChange : public ::testing::Test {
 protected:
  LogLevelChange()
      : world({leafConfigSourceProvider.overrideWithValue(LeafConfigSource(tokyoConfig)),
               connectionControllerProvider.overrideWith(
                   [this] { return std::make_shared<ConnectionController>(controllerClock); })}) {
    // The variable belongs to the whole process, so the destructor unsets it to keep it from
    // reaching later tests.
    qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
    world.nodes->active = Success(test::tokyo());
  }
  ~LogLevelChange() override { qunsetenv("LEAF_ASSET_LOCATION"); }

  LeafServiceProcess leaf;
  FakeClock controllerClock;
  // Declared last, so it is destroyed first, while the clock and the service process it works with
  // still exist.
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

  // The tap is not awaited; the test polls the connection state instead and keeps the task in a
  // local until the end.
  auto connect = world.controller()->handleConnectionButtonTap();
  ASSERT_TRUE(waitUntil([&] { return world.state().connectionStatus == CoreStatus::connected; }));
  ASSERT_EQ(leaf.configs().size(), 1);
  // The level stored while disconnected was not lost: it turns up in the first configuration sent
  // on connecting.
  EXPECT_TRUE(leaf.configs().at(0).contains("log-level = warn"));

  // Connected: the configuration goes again, with the new level; the same
  // level chosen again is written and sent again.
  for (const auto level : {LeafLogLevel::debug, LeafLogLevel::debug}) {
    // Counted afresh in each round, so the repeat must add a frame of its own: 0 to 1 for the
    // first debug, 1 to 2 for the second.
    const int before = leaf.countFrames("reload");
    test::runTask(host.page->setLeafLogLevel(level));
    ASSERT_TRUE(waitUntil([&] { return leaf.countFrames("reload") == before + 1; }));
    EXPECT_TRUE(leaf.configs().back().contains("log-level = debug"));
  }
  // One toast from the disconnected change and two from the connected ones; connecting itself adds
  // none.
  EXPECT_EQ(world.recorder->toastTexts(),
            (QStringList{"Log level updated", "Log level updated", "Log level updated"}));
}

TEST_F(LogLevelChange, AFailedReloadKeepsTheLevelAndShowsTheFailure) {
  // Scripts the fake service to answer a reload with an error, while the start still succeeds and
  // the connection comes up.
  ASSERT_TRUE(leaf.start({"--on", "reload=error:invalid_request:no"}));
  world.awaitBuilt();
  PageHost host(*world.container);
  auto connect = world.controller()->handleConnectionButtonTap();
  ASSERT_TRUE(waitUntil([&] { return world.state().connectionStatus == CoreStatus::connected; }));
  test::runTask(host.page->setLeafLogLevel(LeafLogLevel::trace));
  // The preference is not rolled back when the running service refuses the new configuration.
  EXPECT_EQ(world.container->read(Preferences::leafLogLevel), LeafLogLevel::trace);
  // Exactly one toast, so the success text does not appear beside the error.
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts.front().first, ToastKind::error);
}

// Finishes at once without touching the app icon, which keeps icon syncing out of the export
// tests.
QCoro::Task<> noIconSync(std::optional<UserModel>) { co_return; }

class OneUser : public UserController {
 public:
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.id = 42;
    co_return u;
  }
};

// Puts the app's folders under one base path, here the fixture's temporary directory. The tests
// look for archives below "/tmp" and place the kernel log below "/work".
class FixedDirs : public AppDirectories {
 public:
  explicit FixedDirs(QString base) : base_(std::move(base)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    co_return AppDirectoriesData{base_ + "/assets", base_ + "/base", base_ + "/tmp", base_ + "/work"};
  }

 private:
  QString base_;
};

// The exports through the share sheet; the service's log lines come from the
// fake tunnel service.
class DiagnosticExport : public ::testing::Test {
 protected:
  // The lambdas read share, dirs and the clock through this when a provider is built, so a test
  // can change the share sheet's answer after construction.
  DiagnosticExport()
      : world({leafConfigSourceProvider.overrideWithValue(LeafConfigSource(tokyoConfig)),
               connectionControllerProvider.overrideWith(
                   [this] { return std::make_shared<ConnectionController>(controllerClock); }),
               shareSheetProvider.overrideWith([this](Ref) -> std::shared_ptr<ShareSheet> { return share; }),
               appDirectoriesProvider.overrideWith([this] { return std::make_shared<FixedDirs>(dirs.path()); }),
               appIconSyncForUserProvider.overrideWith([](Ref) { return AppIconSyncForUser(noIconSync); }),
               userControllerProvider.overrideWith([] { return std::make_shared<OneUser>(); })}) {
    qputenv("LEAF_ASSET_LOCATION", "D:/ZorvaVPN/core");
    world.nodes->active = Success(test::tokyo());
  }
  ~DiagnosticExport() override { qunsetenv("LEAF_ASSET_LOCATION"); }
  // Searches the temporary folder recursively and matches on the full path, so a file in a
  // subfolder counts too. Directories are not listed, and a folder that does not exist gives an
  // empty list.
  QStringList archivesLeft() const {
    QStringList out;
    QDirIterator it(dirs.path() + "/tmp", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      if (f.contains("ticket_diagnostic_archives")) out << f;
    }
    return out;
  }
  // Starts the service and returns once the controller reports connected. It returns void because
  // the ASSERT macros require that.
  void connect() {
    ASSERT_TRUE(leaf.start());
    world.awaitBuilt();
    // Held in a member because the task has to outlast this helper.
    pending = std::make_unique<QCoro::Task<>>(world.controller()->handleConnectionButtonTap());
    ASSERT_TRUE(waitUntil([&] { return world.state().connectionStatus == CoreStatus::connected; }));
  }

  QTemporaryDir dirs;
  std::shared_ptr<test::RecordingShareSheet> share = std::make_shared<test::RecordingShareSheet>();
  LeafServiceProcess leaf;
  FakeClock controllerClock;
  ControllerWorld world;
  // Declared after world, so the task is destroyed before the controller it came from.
  std::unique_ptr<QCoro::Task<>> pending;
};

TEST_F(DiagnosticExport, TheArchiveIsSharedThenAlwaysRemoved) {
  connect();
  // Removal must not depend on how the share ended, so the three outcomes run in turn, each with a
  // new page and a cleared file list.
  for (const auto status : {ShareResultStatus::success, ShareResultStatus::dismissed, ShareResultStatus::unavailable}) {
    share->answer = shareResultOf(status);
    share->files.clear();
    PageHost host(*world.container);
    test::runTask(host.page->shareDiagnosticArchive());
    // On failure the toast texts are printed, since an export that stopped early may have said why
    // there.
    ASSERT_EQ(share->files.size(), 1u) << world.recorder->toastTexts().join("|").toStdString();
    ASSERT_EQ(share->files.front().size(), 1u);
    const ShareFile f = share->files.front().front();
    EXPECT_EQ(f.mimeType, "application/zip");
    EXPECT_EQ(f.name, QFileInfo(f.path).fileName());
    EXPECT_TRUE(f.path.contains("ticket_diagnostic_archives"));
    // The path was valid when it was handed to the share sheet; by the time the task ends the file
    // is gone.
    EXPECT_FALSE(QFile::exists(f.path));
    EXPECT_TRUE(archivesLeft().isEmpty());
  }
  EXPECT_TRUE(world.recorder->toasts.empty());
}

// An archive that cannot be removed is reported by the error's type only: a
// file error's message can hold a local path.
TEST_F(DiagnosticExport, AnArchiveThatCannotBeRemovedIsReportedByTheErrorTypeOnly) {
  connect();
  // Swaps the archive for a directory of the same path with a "held" folder inside. A non-empty
  // directory cannot be removed as a file, so the page's clean-up fails after the share has gone
  // through.
  share->whileSharing = [](const std::vector<ShareFile>& shared) {
    for (const ShareFile& f : shared) {
      QFile::remove(f.path);
      QDir().mkpath(f.path + "/held");
    }
  };
  PageHost host(*world.container);
  test::runTask(host.page->shareDiagnosticArchive());
  ASSERT_EQ(share->files.size(), 1u);
  const QString path = share->files.front().front().path;
  EXPECT_TRUE(
      world.recorder->lines.contains("failed to clean up shared diagnostic archive: std::runtime_error"))
      << world.recorder->lines.filter("clean up").join("|").toStdString();
  // Checks all recorded lines, not just the clean-up one, so the path cannot slip out through
  // another message.
  for (const QString& line : world.recorder->lines) EXPECT_FALSE(line.contains(path)) << line.toStdString();
  EXPECT_TRUE(world.recorder->toasts.empty()) << "the share itself went through";
}

// Not connected, the service sends no lines: the archive is still made
// (from the log folder), shared and removed, after a short wait.
TEST_F(DiagnosticExport, AQuietServiceStillGivesAnArchive) {
  ASSERT_TRUE(leaf.start());
  world.awaitBuilt();
  PageHost host(*world.container);
  auto task = host.page->shareDiagnosticArchive();
  // Polls the task with an explicit limit, so an export that never ends fails the test instead of
  // hanging it.
  ASSERT_TRUE(waitUntil([&] { return task.isReady(); }, 5000));
  ASSERT_EQ(share->files.size(), 1u);
  EXPECT_TRUE(archivesLeft().isEmpty());
}

TEST_F(DiagnosticExport, APageClosedWhileBuildingSharesNothingAndLeavesNothing) {
  connect();
  auto host = std::make_unique<PageHost>(*world.container);
  auto task = host->page->shareDiagnosticArchive();
  // Destroys the window and the page while the export task is still held. The task must
  // nevertheless run to its end, without sharing and without leaving a file.
  host.reset();
  ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
  EXPECT_TRUE(share->files.empty());
  EXPECT_TRUE(archivesLeft().isEmpty());
  EXPECT_TRUE(world.recorder->toasts.empty());
}

// Needs no connection: the log is read from the work folder, so the service is not started. Unlike
// the diagnostic archive, the zip is still there after the share.
TEST_F(DiagnosticExport, TheKernelLogGoesAsLeafLogsZipAndStays) {
  share->answer = shareResultOf(ShareResultStatus::dismissed);
  QDir().mkpath(dirs.path() + "/work/logs");
  QFile log(dirs.path() + "/work/logs/leaf.log");
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write("line\n");
  log.close();
  PageHost host(*world.container);
  test::runTask(host.page->shareLeafLogs());
  ASSERT_EQ(share->files.size(), 1u);
  const ShareFile f = share->files.front().front();
  EXPECT_TRUE(f.path.endsWith("exports/leaf-logs.zip")) << f.path.toStdString();
  EXPECT_EQ(f.mimeType, "application/zip");
  EXPECT_TRUE(QFile::exists(f.path));
  // A dismissed share is logged with its outcome.
  EXPECT_TRUE(world.recorder->lines.contains("share leaf logs result: dismissed"));
}

// Uses the container, clock and backend of NodeBackendTest in place of a ControllerWorld, with a
// toast host of its own to record what the page shows.
class NodeCacheReset : public test::NodeBackendTest {
 protected:
  void SetUp() override {
    NodeBackendTest::SetUp();
    toasts = std::make_unique<test::RecordingToastHost>();
  }
  // Undoes SetUp in reverse: the page goes first because it was built over the base fixture's
  // container, then the toast host, then the base.
  void TearDown() override {
    host.reset();
    toasts.reset();
    NodeBackendTest::TearDown();
  }
  // Counts through the DAO, so the number reflects what is stored in the database and not what the
  // service holds.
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
  // 10'000 ms is 10 s of the 300 s interval, so the list still counts as fresh and the extra
  // request must come from the page's reset.
  clock.advance(Milliseconds(10'000));  // well within 300 s
  host = std::make_unique<PageHost>(*container);
  test::runTask(host->page->refreshNodeCache());
  EXPECT_EQ(linesRequests(), fetched + 1);
  // The same count as before shows that the refetched list replaced the old rows, neither doubling
  // nor losing them.
  EXPECT_EQ(storedNodes(), filled);
  EXPECT_EQ(toastTexts(), QStringList{"Loaded successfully"});
}

TEST_F(NodeCacheReset, FailingLinesShowOnlyTheFailure) {
  auto service = container->read(nodeServiceProvider);
  ASSERT_TRUE(test::runTask(service->refresh()).isSuccess());
  // Switched only after a good refresh, so the failure meets a filled cache and not an empty one.
  setLinesMode("malformed");
  host = std::make_unique<PageHost>(*container);
  test::runTask(host->page->refreshNodeCache());
  // A single toast of the error kind rules out a success message before or after the failure.
  ASSERT_EQ(toasts->shown.size(), 1u);
  EXPECT_EQ(toasts->shown.front().kind, ToastKind::error);
  EXPECT_NE(toasts->shown.front().text, "Loaded successfully");
}

}  // namespace
}  // namespace zorva
