/*
 * Runs the real start-up sequence, `Bootstrap::lazyBootstrap`, against fakes for the folders,
 * device, secure store, network links and tunnel, and judges it mostly by the log it prints. Each
 * test calls `BootstrapTest::run`, which installs the fakes as provider overrides, adds the test's
 * own overrides, captures standard output and reduces it to a `StartupRun`. The tests then compare
 * positions of log lines, so the wording and order of those lines are part of what is checked. The
 * logger's printer and `Bootstrap::container()` are static and outlast a single run: `run` sets
 * the printer again at its end, and one test reads the container afterwards.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "core/app_info/app_info.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/directories/app_directories.h"
#include "core/error/unbound_hook.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/logger/logger_controller.h"
#include "core/logger/remote/log_report_providers.h"
#include "core/network/network_settings.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "feature/app_icon/app_icon_sync.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "run_task.h"

namespace zorva {
namespace {

// Takes ownership of the root view, so the widget is deleted with the host; a null `mounted` means
// start-up ended before it mounted anything.
class RecordingHost : public EngineHost {
 public:
  void mountRootView(QWidget* view) override { mounted.reset(view); }
  // Without a `firstFrame` function the continuation runs at once, inside this call, so tests that
  // don't care about the frame need no window or timer.
  void afterFirstFrame(std::function<void()> then) override {
    if (firstFrame) {
      firstFrame(std::move(then));
    } else {
      then();
    }
  }
  std::unique_ptr<QWidget> mounted;
  // Stands for the window's first frame: gets what waits for it.
  std::function<void(std::function<void()>)> firstFrame;
};

// One object plays both controllers: `run` hands the same pointer to both provider overrides, so a
// test reads both counts in one place. The base is built on a `Ref` over an empty weak pointer,
// with no live element behind it, so an override added here should not rely on that `Ref`.
class Counting : public TokenRefreshController, public LanguageSettingsController {
 public:
  Counting() : TokenRefreshController(Ref(std::weak_ptr<ElementBase>{}), &Clock::system()) {}
  QCoro::Task<> triggerCacheWarmup() override {
    ++warmups;
    co_return;
  }
  QCoro::Task<> syncBackendLocale() override {
    ++syncs;
    co_return;
  }
  int warmups = 0;
  int syncs = 0;
};

// The id `device-1` comes back in the production test, which expects it on the queued log row.
class FixedDevice : public DeviceInfoSource {
 public:
  QCoro::Task<WindowsDeviceInfo> windowsInfo() override {
    WindowsDeviceInfo info{"device-1", "Windows 11 Pro", "10.0"};
    co_return info;
  }
};

// Reports a wired link when asked. No test adds to `controller`, so no link change arrives during
// a run.
class QuietLinks : public NetworkLinkMonitor {
 public:
  QCoro::Task<LinkList> check() override {
    LinkList l{LinkKind::ethernet};
    co_return l;
  }
  Stream<LinkList> changes() override { return controller.stream(); }
  StreamController<LinkList> controller;
};

// A tunnel service that cannot be reached: its status stream fails at once.
class UnreachableTunnel : public SingboxService {
 public:
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override { return unavailable(); }
  QCoro::Task<Result<Unit>> stop() override { return unavailable(); }
  QCoro::Task<Result<Unit>> switchNode() override { return unavailable(); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { return unavailable(); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { return unavailable(); }
  QCoro::Task<Result<Unit>> reloadConfig() override { return unavailable(); }
  Stream<CoreStatus> watchStatus() override {
    // The error goes in before the stream is handed out and the controller is local, so a listener
    // depends on the stream itself keeping the error until it subscribes.
    StreamController<CoreStatus> c(StreamKind::single);
    c.addError(std::runtime_error("Leaf daemon is unavailable"));
    return c.stream();
  }
  Stream<QStringList> watchLogs() override { return {}; }
  Stream<ServiceAlert> watchAlerts() override { return {}; }

 private:
  // Reports the failure as an error result rather than by throwing, so a caller that awaits it
  // gets a value to inspect. Only the status stream above carries an exception.
  static QCoro::Task<Result<Unit>> unavailable() {
    co_return Result<Unit>::error(InfraFailure::unexpected("Leaf daemon is unavailable").clone());
  }
};

// What one start-up left behind: its log lines cut down to `[LEVEL] message`, whether the
// bootstrap threw, and whether a root view was mounted.
struct StartupRun {
  QStringList lines;
  bool failed = false;
  bool mounted = false;
};

class BootstrapTest : public ::testing::Test {
 protected:
  // Performs one whole start-up and returns what can be seen of it. `extra` holds a test's own
  // overrides and `firstFrame` lets it delay the continuation. A throwing bootstrap is reported
  // through `failed`, so the caller decides whether that is expected.
  StartupRun run(bool signedIn, std::vector<ProviderOverride> extra = {},
                 Environment env = Environment::dev,
                 std::function<void(std::function<void()>)> firstFrame = {}) {
    auto storage = std::make_shared<InMemorySecureStorage>();
    // Being signed in is nothing more than having both tokens in the store before start-up reads
    // it.
    if (signedIn) {
      test::runTask(storage->write("accessToken", "a"));
      test::runTask(storage->write("refreshToken", "r"));
    }
    const QString base = dir.path();
    const QString prefs = dir.filePath("preferences.json");
    Bootstrap::Hooks hooks;
    hooks.makeRootView = [](ProviderContainer&) { return new QWidget(); };
    hooks.extraOverrides = {
        appDirectoriesProvider.overrideWith([base] {
          // A local struct cannot capture `base`, so the path is copied into a member after
          // construction.
          struct Fixed : AppDirectories {
            QString base;
            QCoro::Task<AppDirectoriesData> build() override {
              co_return AppDirectoriesData{base, base, base, base};
            }
          };
          auto f = std::make_shared<Fixed>();
          f->base = base;
          return f;
        }),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        deviceInfoSourceProvider.overrideWithValue(std::make_shared<FixedDevice>()),
        secureStorageProvider.overrideWithValue(storage),
        networkLinkMonitorProvider.overrideWithValue(std::make_shared<QuietLinks>()),
        tokenRefreshControllerProvider.overrideWithValue(counting),
        languageSettingsControllerProvider.overrideWithValue(counting),
        // The event stream of a signed-in start must not leave the machine.
        networkSettingsProvider.overrideWithValue(
            NetworkSettings{"http://127.0.0.1:9", QString(64, 'a'), {}}),
        singboxServiceProvider.overrideWithValue(std::make_shared<UnreachableTunnel>()),
    };
    // The test's overrides go after the defaults and may name the same provider again, as the
    // first-frame test does with the directories; that test relies on the later entry winning.
    for (auto& o : extra) hooks.extraOverrides.push_back(std::move(o));
    RecordingHost host;
    host.firstFrame = std::move(firstFrame);
    StartupRun r;
    // Capturing starts right before the bootstrap and must be ended on every path, since
    // GoogleTest allows one standard output capture at a time. This is why the `catch` below
    // swallows everything instead of letting an exception leave the function.
    testing::internal::CaptureStdout();
    try {
      test::runTask(Bootstrap::lazyBootstrap(host, env, hooks));
    } catch (...) {
      r.failed = true;
    }
    // Lets work that is still pending run before the capture ends, so that its log lines are
    // included.
    test::settle();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    // The printer is process-wide, so the one a start-up installed would otherwise carry over,
    // along with its level, into the next run.
    Logger::setPrinter(nullptr, LogLevel::all);
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
      // Cuts the leading stamp and the padding out of a console line. Ten characters after the
      // first space hold the longest level checked here, `[WARNING]`, plus one blank. For `T
      // [WARNING] : optional` the space is at 1 and the separator at 11, so the level comes from
      // `mid(2, 10)` and the message from `mid(14)`, giving `[WARNING] optional`. Lines without a
      // separator, such as the continuation of a multi-line message, are dropped.
      const int colon = line.indexOf(" : ");
      const int space = line.indexOf(' ');
      if (colon > 0 && space > 0) r.lines << line.mid(space + 1, 10).trimmed() + " " + line.mid(colon + 3);
    }
    // Read here because `host`, and the widget with it, is destroyed when the function returns.
    r.mounted = host.mounted != nullptr;
    return r;
  }

  // Finds the first line that equals `line` in full, or gives -1. The tests use that -1: a result
  // below 0 proves that a step was not reached.
  static int indexOf(const StartupRun& r, const QString& line) {
    return static_cast<int>(r.lines.indexOf(line));
  }

  // GoogleTest builds a new fixture for each test, so folders and counts start fresh there.
  // Several `run` calls inside one test share the folder, its preferences file and the counters.
  QTemporaryDir dir;
  std::shared_ptr<Counting> counting = std::make_shared<Counting>();
};

TEST_F(BootstrapTest, SignedOutRunsEveryStepButNoWarmupOrSync) {
  const StartupRun r = run(false);
  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.mounted);
  // These lines must appear in this order, but others may stand between them, such as the debug
  // lines with the timings.
  const QStringList expectedOrder = {
      "[INFO] initializing [hooks]",
      "[INFO] initializing optional [window controller]",
      "[WARNING] optional [window controller] failed; continuing bootstrap",
      "[INFO] initializing [directories]",
      "[INFO] initializing [app info]",
      "[INFO] initializing [preferences]",
      "[INFO] initializing optional [logger controller]",
      "[INFO] initializing [auth state]",
      "[INFO] initializing optional [sing-box]",
      "[INFO] initializing optional [vibration]",
      "[INFO] initializing optional [core status]",
      "[WARNING] optional [core status] failed; continuing bootstrap",
      "[INFO] initializing optional [map theme controller]",
      "[INFO] initializing optional [node data]",
      "[INFO] initializing optional [app lifecycle observer]",
      "[INFO] initializing optional [connectivity]",
      "[INFO] initializing optional [notification service]",
      "[INFO] initializing optional [token refresh controller]",
      "[INFO] initializing optional [token refreshed node refresh bridge]",
      "[INFO] initializing optional [sse client]",
      "[INFO] initializing optional [ticket sse handler]",
      "[INFO] initializing optional [notification sse handler]",
      "[INFO] initializing optional [membership balance change sse handler]",
      "[INFO] initializing optional [menu handler]",
      "[INFO] initializing optional [auto start service]",
  };
  // Starting at -1 lets one comparison check both presence and order: a missing line also gives
  // -1, which is not greater than any earlier position. After a line found at 4, for example, the
  // next must be at 5 or later.
  int last = -1;
  for (const QString& line : expectedOrder) {
    const int at = indexOf(r, line);
    EXPECT_GT(at, last) << line.toStdString();
    last = at;
  }
  // Durations vary from run to run, so the pattern accepts any number of milliseconds, and the
  // count of 1 rules out a step that reports twice.
  EXPECT_EQ(
      r.lines.filter(QRegularExpression(R"(^\[DEBUG\] optional \[connectivity\] initialized in \d+ms$)"))
          .size(),
      1);
  EXPECT_EQ(r.lines.filter(QRegularExpression(R"(^\[DEBUG\] \[directories\] initialized in \d+ms$)")).size(),
            1);
  EXPECT_EQ(r.lines.filter(QRegularExpression(R"(^\[INFO\] bootstrap took \[\d+ms\]$)")).size(), 1);
  // Creating the tunnel facade makes no call to the service, so it cannot fail.
  EXPECT_EQ(
      r.lines.filter(QRegularExpression(R"(^\[DEBUG\] optional \[sing-box\] initialized in \d+ms$)")).size(),
      1);
  EXPECT_FALSE(r.lines.filter("bootstrap took [").isEmpty());
  // Creating the tunnel facade makes no call to the service, so it cannot fail.
  EXPECT_EQ(r.lines.filter(QRegularExpression(R"(optional \[sing-box\] initialized in \d+ms$)")).size(), 1);
  EXPECT_TRUE(r.lines.filter("token cache warmup").isEmpty());
  // The membership event handler is a real one now: its step succeeds.
  EXPECT_EQ(r.lines
                .filter(QRegularExpression(
                    R"(^\[DEBUG\] optional \[membership balance change sse handler\] initialized in \d+ms$)"))
                .size(),
            1);
  // With no tokens in the store, neither the warm-up nor the locale sync may be called.
  EXPECT_EQ(counting->warmups, 0);
  EXPECT_EQ(counting->syncs, 0);
}

TEST_F(BootstrapTest, SignedInWarmsUpBeforeTheConcurrentPhaseAndSyncsTheLocale) {
  const StartupRun r = run(true);
  ASSERT_FALSE(r.failed);
  const int auth = indexOf(r, "[INFO] initializing [auth state]");
  const int warmup = indexOf(r, "[INFO] initializing optional [token cache warmup]");
  const int singbox = indexOf(r, "[INFO] initializing optional [sing-box]");
  // The two comparisons chain the three positions. A missing warm-up line would give -1 and fail
  // the first one.
  EXPECT_LT(auth, warmup);
  EXPECT_LT(warmup, singbox);
  EXPECT_EQ(counting->warmups, 1);
  EXPECT_EQ(counting->syncs, 1);
  // The token refresh controller exists in this run, so its step succeeds.
  EXPECT_FALSE(r.lines.filter(QRegularExpression(R"(optional \[token refresh controller\] initialized in)"))
                   .isEmpty());
}

// The window is placed before it shows; everything after that (the secure
// store, the database, the first requests) waits for its first frame.
TEST_F(BootstrapTest, OnlyTheWindowsPlacementComesBeforeItsFirstFrame) {
  bool directoriesBuilt = false;
  // Empty until the frame callback runs, which keeps "the frame did not come" apart from "the
  // frame came and nothing was built yet".
  std::optional<bool> builtBeforeTheFrame;
  const StartupRun r = run(
      false,
      {appDirectoriesProvider.overrideWith([this, &directoriesBuilt] {
        // Answers like the default fake but also raises the test's flag, which shows the moment
        // the directories are built.
        struct Marking : AppDirectories {
          QString base;
          bool* built = nullptr;
          QCoro::Task<AppDirectoriesData> build() override {
            *built = true;
            co_return AppDirectoriesData{base, base, base, base};
          }
        };
        auto m = std::make_shared<Marking>();
        m->base = dir.path();
        m->built = &directoriesBuilt;
        return m;
      })},
      Environment::dev,
      [&](std::function<void()> then) {
        // The frame comes once the event loop turns.
        QTimer::singleShot(0, [&, then] {
          // The flag is sampled just before the continuation is released, so it shows the state at
          // the frame itself. `then` is captured by copy because the outer lambda's parameter is
          // gone when the timer fires; the variables held by reference belong to the test and
          // outlive the run.
          builtBeforeTheFrame = directoriesBuilt;
          then();
        });
      });
  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.mounted);
  // Must be an `ASSERT`, as the next line dereferences the optional.
  ASSERT_TRUE(builtBeforeTheFrame.has_value());
  EXPECT_FALSE(*builtBeforeTheFrame);
  EXPECT_TRUE(directoriesBuilt);
  EXPECT_LT(indexOf(r, "[INFO] initializing optional [window controller]"),
            indexOf(r, "[INFO] initializing [directories]"));
}

TEST_F(BootstrapTest, RequiredStepFailureStopsBeforeTheRootView) {
  const StartupRun r = run(false, {appInfoProvider.overrideWith([] {
                             struct Broken : AppInfo {
                               // With no `co_return` in its body this is an ordinary function, so
                               // the exception leaves the call itself and not a returned task.
                               QCoro::Task<AppInfoEntity> build() override {
                                 throw std::runtime_error("package information unavailable");
                               }
                             };
                             return std::make_shared<Broken>();
                           })});
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(r.mounted);
  EXPECT_GE(indexOf(r, "[ERROR] [app info] error initializing"), 0);
  // Preferences is the step right after app info, so its absence shows that the sequence stopped
  // at the failure.
  EXPECT_LT(indexOf(r, "[INFO] initializing [preferences]"), 0);
  EXPECT_TRUE(r.lines.filter("bootstrap took [").isEmpty());
}

// A hook left unbound would silently skip its duty (a sign-out that keeps the
// last account's data), so start-up refuses to go on without it.
TEST_F(BootstrapTest, AnUnboundHookFailsStartUpBeforeAnyOtherStep) {
  // A full table of hooks that do nothing, less the one that `clear` empties.
  auto without = [](auto clear) {
    SessionTeardownHooks h;
    h.clearNodeSessionCache = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    h.clearAllUserData = []() -> QCoro::Task<> { co_return; };
    h.clearUserPreferences = []() -> QCoro::Task<> { co_return; };
    h.syncAppIconForNoUser = []() -> QCoro::Task<> { co_return; };
    h.invalidateNodes = [] {};
    h.stopTunnel = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    h.refreshNodes = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    // Runs last, on a table that is already full, so exactly the member named by the case is empty
    // and the error can only be about that one.
    clear(h);
    return sessionTeardownHooksProvider.overrideWithValue(h);
  };
  // `named` is the message expected in the log, and it also labels the assertions, since all cases
  // share one loop.
  struct Case {
    ProviderOverride unbind;
    const char* named;
  };
  std::vector<Case> cases;
  cases.push_back({without([](SessionTeardownHooks& h) { h.clearAllUserData = nullptr; }),
                   "SessionTeardownHooks.clearAllUserData is not bound"});
  cases.push_back({without([](SessionTeardownHooks& h) { h.clearUserPreferences = nullptr; }),
                   "SessionTeardownHooks.clearUserPreferences is not bound"});
  cases.push_back({without([](SessionTeardownHooks& h) { h.stopTunnel = nullptr; }),
                   "SessionTeardownHooks.stopTunnel is not bound"});
  cases.push_back({without([](SessionTeardownHooks& h) { h.clearNodeSessionCache = nullptr; }),
                   "SessionTeardownHooks.clearNodeSessionCache is not bound"});
  // The remaining cases leave a hook unbound in other ways than a null member: this provider
  // throws when it is read, while the next two return a default-constructed call.
  cases.push_back({appResumeRefreshesProvider.overrideWith(
                       [](Ref) -> AppResumeRefreshes { throw UnboundHook("appResumeRefreshesProvider"); }),
                   "appResumeRefreshesProvider is not bound"});
  cases.push_back({appIconSyncForUserProvider.overrideWith([](Ref) { return AppIconSyncForUser(); }),
                   "appIconSyncForUserProvider is not bound"});
  cases.push_back({cacheWarmupCallProvider.overrideWith([](Ref) { return CacheWarmupCall(); }),
                   "cacheWarmupCallProvider is not bound"});
  for (auto& c : cases) {
    const StartupRun r = run(false, {c.unbind});
    EXPECT_TRUE(r.failed) << c.named;
    EXPECT_FALSE(r.mounted) << c.named;
    // The message naming the hook has to come before the general failure of the hooks step, and
    // the window controller, the next step in a normal start, must not have begun.
    const int named = indexOf(r, QString("[ERROR] ") + c.named);
    EXPECT_GE(named, 0) << c.named;
    EXPECT_GT(indexOf(r, "[ERROR] [hooks] error initializing"), named) << c.named;
    EXPECT_LT(indexOf(r, "[INFO] initializing optional [window controller]"), 0) << c.named;
  }
}

// The stream is created but stays silent, so this run lasts at least as long as the step's own
// time limit.
TEST_F(BootstrapTest, TimeLimitEndsTheWaitButNotTheWork) {
  // A status that never comes within the step's limit.
  auto late = std::make_shared<StreamController<CoreStatus>>(StreamKind::latestValue);
  const StartupRun r = run(false, {coreStatusProvider.overrideWith([late](Ref) { return late->stream(); })});
  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.mounted);
  // Running out of time is logged with the same warning as a status stream that fails.
  EXPECT_GE(indexOf(r, "[WARNING] optional [core status] failed; continuing bootstrap"), 0);
  // The work still runs and can finish later without disturbing anything.
  late->add(CoreStatus::disconnected);
  test::settle();
  // The container is still there after `run` has returned and its host is gone, which is what lets
  // a late value reach the provider.
  auto container = Bootstrap::container();
  EXPECT_TRUE(container->read(coreStatusProvider).hasValue());
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Accepts every batch and keeps it in memory, so that reporting succeeds without a server.
class AcceptingApi : public ReportApi {
 public:
  QCoro::Task<> addClientLogsBatch(std::vector<ClientLogRequest> requests) override {
    batches.push_back(std::move(requests));
    co_return;
  }
  std::vector<std::vector<ClientLogRequest>> batches;
};

// Starts in the production environment with an in-memory log store and looks at both outputs: what
// reached the console and what was queued for upload.
TEST_F(BootstrapTest, ProdSuppressesDebugLinesAndQueuesLaterWarnings) {
  auto store = std::make_shared<InMemoryPendingLogStore>();
  auto api = std::make_shared<AcceptingApi>();
  const StartupRun r =
      run(false,
          {pendingLogDaoProvider.overrideWithValue(std::static_pointer_cast<PendingLogStore>(store)),
           reportProvider.overrideWithValue(std::static_pointer_cast<ReportApi>(api))},
          Environment::prod);
  ASSERT_FALSE(r.failed);
  // The debug line of the directories step still appears while that of the later auth state step
  // does not, so the stricter level takes effect between the two. Info lines continue to be
  // printed.
  EXPECT_EQ(r.lines.filter(QRegularExpression(R"(^\[DEBUG\] \[directories\] initialized in)")).size(), 1);
  EXPECT_TRUE(r.lines.filter(QRegularExpression(R"(^\[DEBUG\] \[auth state\] initialized in)")).isEmpty());
  EXPECT_GE(indexOf(r, "[INFO] initializing [auth state]"), 0);
  // The window step failed before the remote printer existed: console only.
  bool windowQueued = false;
  bool coreStatusQueued = false;
  // The store may hold rows from other steps as well, so the flags gather over all of them instead
  // of expecting a fixed position.
  for (const auto& row : store->rows()) {
    windowQueued |= row.request.message.contains("[window controller]");
    // Only the beginning is compared, as the text after `Failure: ` depends on the error. The
    // message spans two lines, with the warning first and its cause second.
    if (row.request.message.startsWith(
            "bootstrap: optional [core status] failed; continuing bootstrap\nFailure: ")) {
      coreStatusQueued = true;
      EXPECT_EQ(row.request.level, Level::warn);
      EXPECT_EQ(row.request.deviceIdentifier, "device-1");
    }
  }
  EXPECT_FALSE(windowQueued);
  EXPECT_TRUE(coreStatusQueued);
}

}  // namespace
}  // namespace zorva
