// The desktop window: restored placement, debounced saves, hide on close and
// the order of quit; with a recording window and with a real offscreen one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QCloseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include "core/app_info/app_info.h"
#include "core/asset/asset_refs.h"
#include "core/auto_start/auto_start_notifier.h"
#include "core/error/app_failures.h"
#include "core/localization/locale_preferences.h"
#include "core/logger/logger.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/window/saved_window_bounds.h"
#include "feature/desktop/menu_handler.h"
#include "feature/desktop/system_tray_notifier.h"
#include "feature/desktop/window_notifier.h"
#include "feature/desktop/window_wrapper.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "gen/translations.h"
#include "platform/channel/engine_channels.h"
#include "platform/os/launch_at_startup.h"
#include "platform/state/provider_container.h"
#include "platform/time/fake_clock.h"
#include "run_task.h"

namespace zorva {
namespace {

// Keeps the text of each record and drops its level. Tests look a line up with `contains`, which
// on a string list matches the whole entry, so an expected line must equal the logged message
// exactly.
class WindowLogPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

// Stands in for the native window. Calls that change the window are written to a list shared with
// the tray and the tunnel, so one comparison checks the order across all three. Queries and
// listener changes leave no entry, so code may ask about the state freely without upsetting an
// expected list.
class RecordingWindow : public WindowManager {
 public:
  explicit RecordingWindow(QStringList* events) : events_(events) {}
  void show() override {
    *events_ << "show";
    visible = true;
  }
  void focus() override { *events_ << "focus"; }
  void hide() override {
    *events_ << "hide";
    visible = false;
  }
  bool isVisible() const override { return visible; }
  bool isFocused() const override { return focused; }
  bool isMaximized() const override { return maximized; }
  bool isFullScreen() const override { return false; }
  bool isMinimized() const override { return false; }
  WindowBounds bounds() const override { return current; }
  // Both records the step and takes the bounds over, so a later `bounds()` answers with what was
  // applied, as a real window would.
  void setBounds(const WindowBounds& b) override {
    *events_ << "setBounds";
    current = b;
  }
  void setResizable(bool) override { *events_ << "resizable"; }
  void setPreventClose(bool p) override {
    *events_ << "preventClose";
    prevent = p;
  }
  bool isPreventClose() const override { return prevent; }
  void prepareToShow() override { *events_ << "prepare"; }
  void destroy() override { *events_ << "destroy window"; }
  std::vector<WorkArea> workAreas() const override { return areas; }
  void addListener(WindowListener* l) override { listeners.push_back(l); }
  void removeListener(WindowListener* l) override { std::erase(listeners, l); }

  // One display with a usable area of 1920 by 1040. The fitted bounds expected by the start-up
  // test are worked out from these numbers.
  std::vector<WorkArea> areas{{0, 0, 1920, 1040}};
  WindowBounds current{10, 10, 1024, 720};
  bool visible = false, focused = false, maximized = false, prevent = false;
  std::vector<WindowListener*> listeners;

 private:
  QStringList* events_;
};

// Icon and menu are kept as the latest state and stay out of the event list; just the pop-up and
// the removal are events. Menu rebuilds can therefore happen at any point without breaking a test
// that compares the event list.
class RecordingTray : public TrayIcon {
 public:
  explicit RecordingTray(QStringList* events) : events_(events) {}
  void setIcon(const QString& path) override { icon = path; }
  void setContextMenu(std::vector<TrayMenuItem> items) override {
    menu = std::move(items);
    ++menus;
  }
  void popUpContextMenu() override { *events_ << "pop up menu"; }
  void destroy() override { *events_ << "remove tray"; }
  void addListener(TrayListener* l) override { listeners.push_back(l); }
  void removeListener(TrayListener* l) override { std::erase(listeners, l); }
  QString icon;
  std::vector<TrayMenuItem> menu;
  // Counts menu replacements, so a test can tell that a rebuild happened even when the new menu
  // equals the old one.
  int menus = 0;
  std::vector<TrayListener*> listeners;

 private:
  QStringList* events_;
};

// A tunnel whose operations all end at once, with success or, when `fails` is set, with the same
// failure. Stopping is the one operation that leaves an event.
class StoppingTunnel : public SingboxService {
 public:
  explicit StoppingTunnel(QStringList* events) : events_(events) {}
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override { return done(); }
  QCoro::Task<Result<Unit>> stop() override {
    *events_ << "stop tunnel";
    return done();
  }
  QCoro::Task<Result<Unit>> switchNode() override { return done(); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { return done(); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { return done(); }
  QCoro::Task<Result<Unit>> reloadConfig() override { return done(); }
  // The service's own streams are empty. Tests feed the status through the fixture's `status`
  // controller, which overrides `coreStatusProvider`.
  Stream<CoreStatus> watchStatus() override { return {}; }
  Stream<QStringList> watchLogs() override { return {}; }
  Stream<ServiceAlert> watchAlerts() override { return {}; }
  bool fails = false;

 private:
  QCoro::Task<Result<Unit>> done() {
    if (fails) co_return Result<Unit>::error(InfraFailure::unexpected("service gone").clone());
    co_return Result<Unit>::success(Unit{});
  }
  QStringList* events_;
};

class WindowNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_shared<WindowLogPrinter>();
    Logger::setPrinter(printer, LogLevel::all);
  }
  // The printer is set for the whole process, so it is taken off again; otherwise later tests
  // would go on logging into this test's list.
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }

  // Builds a new container over the fakes and opens the preferences, but leaves the window
  // notifier unbuilt. A test can so put values into `store` before `startNotifier()` reads them.
  // It may be called repeatedly: the previous container is replaced, while the fakes keep their
  // state. Without a manager the recording window is used.
  void start(std::shared_ptr<WindowManager> manager = nullptr) {
    // The path is worked out now and captured by value, so a container keeps its own file even if
    // `dir` is swapped for another folder later.
    const QString file = dir->filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([file](Ref) { return file; }),
        windowManagerProvider.overrideWithValue(manager ? manager : window),
        windowClockProvider.overrideWithValue(&clock), singboxServiceProvider.overrideWithValue(tunnel),
        engineChannelsProvider.overrideWithValue(channels), trayIconProvider.overrideWithValue(tray),
        coreStatusProvider.overrideWith([this](Ref) { return status.stream(); })});
    store = test::runTask(readFuture(*container, sharedPreferencesProvider));
  }
  void startNotifier() { test::runTask(readFuture(*container, windowNotifierProvider)); }
  std::shared_ptr<WindowNotifier> notifier() { return container->read(windowNotifierProvider.notifier()); }
  // Opens the preferences path again instead of asking `store`, so the check goes through the file
  // that the notifier's container was given. Empty means no usable bounds are saved.
  std::optional<WindowBounds> saved() {
    return readSavedWindowBounds(*PreferencesStore::open(dir->filePath("preferences.json")));
  }

  std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
  // Declared before the window, tray and tunnel because they hold a pointer to it; members are
  // destroyed in reverse order, so the list outlives them.
  QStringList events;
  FakeClock clock;
  std::shared_ptr<WindowLogPrinter> printer;
  std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>(&events);
  std::shared_ptr<RecordingTray> tray = std::make_shared<RecordingTray>(&events);
  StreamController<CoreStatus> status{StreamKind::broadcast};
  std::shared_ptr<StoppingTunnel> tunnel = std::make_shared<StoppingTunnel>(&events);
  std::shared_ptr<channel::MethodChannelRegistry> channels =
      std::make_shared<channel::MethodChannelRegistry>();
  // Declared after the clock, the status controller and the fakes. It is therefore destroyed
  // before them, and providers shutting down can still reach the raw clock pointer and the
  // captured fixture.
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<PreferencesStore> store;
};

// Worked against the 1920 by 1040 area: 2000x1500 is cut to the full area. An 800x600 window at
// 1500, 900 would end at 2300, 1500, so it moves to 1920 - 800 = 1120 and 1040 - 600 = 440 with
// its size kept. At x = -5000 the right edge is -4200, which touches no display, so nothing is
// applied.
TEST_F(WindowNotifierTest, StartUpAppliesFittedBoundsOrNone) {
  struct Case {
    const char* label;
    std::optional<WindowBounds> stored;
    bool wrongVersion;
    std::optional<WindowBounds> applied;
  } cases[] = {
      {"oversized", WindowBounds{0, 0, 2000, 1500}, false, WindowBounds{0, 0, 1920, 1040}},
      {"hanging off", WindowBounds{1500, 900, 800, 600}, false, WindowBounds{1120, 440, 800, 600}},
      {"off every display", WindowBounds{-5000, 0, 800, 600}, false, std::nullopt},
      {"version 2", WindowBounds{0, 0, 800, 600}, true, std::nullopt},
      {"nothing saved", std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new folder for each case; otherwise the bounds saved by an earlier case would still be
    // there for the "nothing saved" one.
    dir = std::make_unique<QTemporaryDir>();
    events.clear();
    window->current = {10, 10, 1024, 720};
    start();
    if (c.stored) saveWindowBounds(*store, *c.stored);
    // Set after the bounds are saved, so that version 2 is what start-up finds, whatever the save
    // itself wrote.
    if (c.wrongVersion) store->setInt(kWindowGeometryVersionKey, 2);
    startNotifier();
    // The whole list is compared, so this also proves that start-up does not show or focus the
    // window. Without usable bounds the `setBounds` step is left out altogether, and the window
    // keeps its native placement.
    const QStringList steps = c.applied ? QStringList{"resizable", "preventClose", "prepare", "setBounds"}
                                        : QStringList{"resizable", "preventClose", "prepare"};
    EXPECT_EQ(events, steps) << c.label;
    EXPECT_TRUE(window->prevent);
    if (c.applied) EXPECT_EQ(window->current, *c.applied) << c.label;
  }
}

TEST_F(WindowNotifierTest, TheStartUpBuildOpensTheStoreItselfAndRestores) {
  saveWindowBounds(*PreferencesStore::open(dir->filePath("preferences.json")),
                   WindowBounds{100, 80, 800, 600});
  const QString file = dir->filePath("preferences.json");
  // Built by hand because `start()` waits for the preferences provider, which would open the store
  // ahead of the notifier and hide a missing wait in its build.
  container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
      preferencesFilePathProvider.overrideWith([file](Ref) { return file; }),
      windowManagerProvider.overrideWithValue(window), windowClockProvider.overrideWithValue(&clock),
      singboxServiceProvider.overrideWithValue(tunnel), engineChannelsProvider.overrideWithValue(channels),
      trayIconProvider.overrideWithValue(tray),
      coreStatusProvider.overrideWith([this](Ref) { return status.stream(); })});
  // Nothing has opened the store yet.
  startNotifier();
  EXPECT_EQ(events, (QStringList{"resizable", "preventClose", "prepare", "setBounds"}));
  EXPECT_EQ(window->current, (WindowBounds{100, 80, 800, 600}));
}

// The moves come at 0, 100, 200, 300 and 400 ms, and each one restarts the 300 ms wait. The loop
// ends at 500 ms, so 199 ms more gives 699, still too early, and one more gives 700 = 400 + 300.
// The saved x is 104, the position of the last move.
TEST_F(WindowNotifierTest, ADragBurstSavesOnce300msAfterItEndsAndAMaximiseCancels) {
  start();
  startNotifier();
  WindowEventsListener listener(*container);
  for (int i = 0; i < 5; ++i) {
    window->current = {100.0 + i, 50, 800, 600};
    listener.onWindowMove();
    clock.advance(Milliseconds(100));
    EXPECT_FALSE(saved().has_value()) << i;
  }
  clock.advance(Milliseconds(199));
  EXPECT_FALSE(saved().has_value());
  clock.advance(Milliseconds(1));
  EXPECT_EQ(saved(), (WindowBounds{104, 50, 800, 600}));

  // Different bounds from those already saved, so a save that slipped through after the maximise
  // would change the value read back.
  window->current = {300, 200, 900, 700};
  listener.onWindowResize();
  clock.advance(Milliseconds(100));
  listener.onWindowMaximize();
  clock.advance(Milliseconds(1000));
  EXPECT_EQ(saved(), (WindowBounds{104, 50, 800, 600}));
  EXPECT_EQ(clock.pendingTimers(), 0);

  // A save that comes due while maximised writes nothing.
  listener.onWindowMove();
  // Set directly, without the maximise event, so the pending save is not cancelled. It comes due
  // and has to look at the window's state at that moment.
  window->maximized = true;
  clock.advance(Milliseconds(300));
  EXPECT_EQ(saved(), (WindowBounds{104, 50, 800, 600}));
}

// A tunnel that cannot be stopped must not keep the application open: both rounds expect the same
// three steps in the same order. The failure shows in the log alone, and the comparison with
// `fails` also demands that the line is absent after a good stop.
TEST_F(WindowNotifierTest, QuitStopsTheTunnelThenDestroysTheWindowEvenWhenTheStopFails) {
  for (bool fails : {false, true}) {
    events.clear();
    printer->lines.clear();
    tunnel->fails = fails;
    start();
    startNotifier();
    // Drops the start-up steps, so the list holds just what quitting does.
    events.clear();
    test::runTask(notifier()->quit());
    EXPECT_EQ(events, (QStringList{"stop tunnel", "remove tray", "destroy window"}));
    EXPECT_TRUE(printer->lines.contains("Quitting application"));
    EXPECT_EQ(printer->lines.contains("Failed to stop singbox while quitting"), fails);
  }
}

TEST_F(WindowNotifierTest, OpenShowsThenFocusesAndCloseHides) {
  start();
  startNotifier();
  events.clear();
  test::runTask(notifier()->open());
  test::runTask(notifier()->close());
  EXPECT_EQ(events, (QStringList{"show", "focus", "hide"}));
  // Hiding rebuilds the tray menu.
  EXPECT_GE(tray->menus, 1);
  EXPECT_TRUE(printer->lines.contains("Prevent close: true"));
}

// Covers three ways to the first frame: start-up succeeds, start-up throws, and the wrapper is
// destroyed before the frame comes. A failed start-up must still open the window, or the user
// would be left with a running program and nothing to see.
TEST_F(WindowNotifierTest, TheWrapperOpensTheWindowAfterTheFirstFrame) {
  struct Case {
    const char* name;
    bool startUpFails;
    bool wrapperGoesFirst;
    QStringList events;
    QString line;
  };
  const std::vector<Case> cases = {
      {"start-up done", false, false, {"show", "focus"}, ""},
      {"start-up failed", true, false, {"show", "focus"},
       "Window initialization failed; attempting to show it with native defaults"},
      {"wrapper gone", false, true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Throws in the first start-up step, so no later step is recorded. Show and focus are
    // inherited and still work, which lets the fallback be observed.
    struct Failing : RecordingWindow {
      using RecordingWindow::RecordingWindow;
      void setResizable(bool) override { throw std::runtime_error("no window manager"); }
    };
    std::shared_ptr<RecordingWindow> manager =
        c.startUpFails ? std::make_shared<Failing>(&events) : std::make_shared<RecordingWindow>(&events);
    start(manager);
    printer->lines.clear();
    // Has no delete of its own: the wrapper becomes its parent, as checked below, and Qt destroys
    // children with their parent.
    auto* child = new QWidget();
    auto wrapper = std::make_unique<WindowWrapper>(*container, child);
    EXPECT_EQ(child->parentWidget(), wrapper.get());
    // Nothing happens before the first frame.
    events.clear();
    // Destroyed before the event loop has run, so opening work that is still queued must not act
    // for a wrapper that is gone.
    if (c.wrapperGoesFirst) wrapper.reset();
    // Several rounds, because handling one event may queue the next. In the "wrapper gone" case
    // they give a wrong opening the chance to happen.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // Start-up steps such as `resizable` may be in the list too, depending on the case, so just
    // the two opening steps are compared.
    QStringList opened;
    for (const QString& e : events)
      if (e == "show" || e == "focus") opened << e;
    EXPECT_EQ(opened, c.events);
    if (!c.line.isEmpty()) EXPECT_TRUE(printer->lines.contains(c.line));
    // The wrapper was built on a reference to the container, so it has to go first.
    wrapper.reset();
    container.reset();
  }
}

TEST_F(WindowNotifierTest, TheCloseButtonOfARealWindowHidesItAndTheLoopRunsOn) {
  QWidget real;
  real.resize(640, 480);
  // Counts calls of the callback given to the window manager. It must stay at 0 when the window is
  // merely closed and reach 1 on quit.
  int loopEnded = 0;
  start(makeWidgetWindowManager(&real, [&loopEnded] { ++loopEnded; }));
  startNotifier();
  WindowEventsListener listener(*container);
  test::runTask(notifier()->open());
  ASSERT_TRUE(real.isVisible());

  // `QWidget::close` returns false when the close event is ignored. The window is hidden by the
  // notifier in answer to the report, not by Qt.
  EXPECT_FALSE(real.close());  // the close button: refused, reported
  QApplication::processEvents();
  EXPECT_FALSE(real.isVisible());
  EXPECT_EQ(loopEnded, 0);
  EXPECT_TRUE(printer->lines.contains("Prevent close: true"));

  // Moving the real window saves after the pause.
  test::runTask(notifier()->open());
  real.move(40, 30);
  // Delivers events still queued from the move before the fake clock goes on, so the save is
  // already waiting when its 300 ms pass.
  QApplication::processEvents();
  clock.advance(Milliseconds(300));
  ASSERT_TRUE(saved().has_value());
  EXPECT_EQ(saved()->width, 640);

  test::runTask(notifier()->quit());
  EXPECT_FALSE(real.isVisible());
  EXPECT_EQ(loopEnded, 1);
}

TEST_F(WindowNotifierTest, TheMenuChannelRunsItsFourCommands) {
  start();
  startNotifier();
  QStringList ran;
  // Makes a callback that notes its name. The name is captured by value, since the callback lives
  // on in the handler after this call returns; `ran` is captured by reference and so must outlive
  // the handler.
  auto record = [&ran](QString name) {
    return [&ran, name]() -> QCoro::Task<> {
      ran << name;
      co_return;
    };
  };
  // The callbacks go by position: help, preferences, close, quit. Distinct names in `ran` would
  // reveal two of them being swapped.
  MenuHandler handler(channels, {record("help"), record("preferences"), record("close"), record("quit")});
  struct Case {
    QString method;
    QStringList ran;
    channel::MethodResponse reply;
  } cases[] = {
      {"selectHelpCenter", {"help"}, channel::MethodResponse::success({})},
      {"selectPreferences", {"preferences"}, channel::MethodResponse::success({})},
      {"selectCloseWindow", {"close"}, channel::MethodResponse::success({})},
      {"selectQuit", {"quit"}, channel::MethodResponse::success({})},
      {"selectFoo",
       {},
       channel::MethodResponse::error("UNSUPPORTED_METHOD", "Method selectFoo not supported")},
  };
  // An unknown method runs no callback and gets an error reply that names it, yet it is logged
  // like the others.
  for (const Case& c : cases) {
    ran.clear();
    printer->lines.clear();
    EXPECT_EQ(test::runTask(channels->invokeMethod(kMenuChannel, c.method)), c.reply)
        << c.method.toStdString();
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(printer->lines.contains("Received method call: " + c.method));
  }
}

TEST_F(WindowNotifierTest, TheMenuChannelsCloseAndQuitDriveTheWindow) {
  start();
  startNotifier();
  // Providers are built on first read, so this read is what puts the handler on the channel; the
  // calls below rely on it.
  container->read(menuHandlerProvider);
  events.clear();
  EXPECT_TRUE(test::runTask(channels->invokeMethod(kMenuChannel, "selectCloseWindow")).isSuccess());
  EXPECT_TRUE(test::runTask(channels->invokeMethod(kMenuChannel, "selectQuit")).isSuccess());
  // One list for both commands: closing adds just `hide` and leaves the tunnel alone, while
  // quitting adds the full stop, tray and window sequence.
  EXPECT_EQ(events, (QStringList{"hide", "stop tunnel", "remove tray", "destroy window"}));
}

// Builds the menu for two languages, five statuses and both auto-start values, 20 menus in all.
// While the tunnel is changing state its entry is disabled, and no status yet reads as
// disconnected.
TEST(TrayMenu, ItemsFollowTheStatusInEveryLanguage) {
  struct Row {
    std::optional<CoreStatus> status;
    QString key;
    bool enabled;
  } rows[] = {
      {CoreStatus::connected, "tray.disconnect", true},
      {CoreStatus::connecting, "tray.connecting", false},
      {CoreStatus::disconnecting, "tray.disconnecting", false},
      {CoreStatus::disconnected, "tray.connect", true},
      {std::nullopt, "tray.connect", true},
  };
  // The texts go by index: 0 opens the window, 1 to 4 are the tunnel entry in its four states, 5
  // is the auto-start box and 6 is quit.
  const QHash<QString, QStringList> texts = {
      {"en",
       {"Open ZorvaVPN", "Disconnect", "Connecting\u2026", "Disconnecting\u2026", "Connect",
        "Launch at startup", "Quit"}},
      {"ru",
       {"Открыть ZorvaVPN", "Отключить", "Подключение\u2026", "Отключение\u2026", "Подключить", "Автозапуск",
        "Выход"}},
  };
  for (const auto& [locale, code] :
       {std::pair{AppLocale::en, QString("en")}, std::pair{AppLocale::ru, QString("ru")}}) {
    const auto t = buildTranslations(locale);
    // Indexing a const `QHash` returns a copy; binding it to a const reference keeps that copy
    // alive for the rest of the loop body.
    const QStringList& expected = texts[code];
    const QHash<QString, QString> labelOf = {{"tray.disconnect", expected[1]},
                                             {"tray.connecting", expected[2]},
                                             {"tray.disconnecting", expected[3]},
                                             {"tray.connect", expected[4]}};
    for (const Row& r : rows) {
      for (bool autoStart : {false, true}) {
        const auto items = trayMenuItems(
            *t, r.status, autoStart, [] {}, [] {}, [] {}, [] {});
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0].key, "tray.open");
        EXPECT_EQ(items[0].label, expected[0]);
        EXPECT_EQ(items[1].kind, TrayMenuItem::Kind::separator);
        EXPECT_FALSE(items[1].enabled);
        EXPECT_EQ(items[2].key, r.key);
        EXPECT_EQ(items[2].label, labelOf[r.key]) << code.toStdString();
        EXPECT_EQ(items[2].enabled, r.enabled);
        // A disabled entry has no action at all, so even a tray that ignores the disabled flag
        // could not start one.
        EXPECT_EQ(static_cast<bool>(items[2].action), r.enabled);
        EXPECT_EQ(items[3].kind, TrayMenuItem::Kind::checkbox);
        EXPECT_EQ(items[3].label, expected[5]);
        EXPECT_EQ(items[3].checked, autoStart);
        EXPECT_EQ(items[4].kind, TrayMenuItem::Kind::separator);
        EXPECT_EQ(items[5].label, expected[6]);
      }
    }
  }
  EXPECT_EQ(trayIconPathFor(CoreStatus::connected), "assets/icon/windows/tray_icon_connected.ico");
  // Both icons ship in the resources and read as icons.
  ensureAppAssets();
  // A path missing from the resources would give a null pixmap, so this catches an icon that was
  // renamed or not packed.
  for (CoreStatus s : {CoreStatus::connected, CoreStatus::disconnected})
    EXPECT_FALSE(QIcon(":/" + trayIconPathFor(s)).pixmap(16, 16).isNull());
  // The connected icon is for an established tunnel alone; both transitions share the icon of the
  // disconnected state.
  for (CoreStatus s : {CoreStatus::connecting, CoreStatus::disconnecting, CoreStatus::disconnected})
    EXPECT_EQ(trayIconPathFor(s), "assets/icon/windows/tray_icon_disconnected.ico");
}

class TrayAppInfo : public AppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.name = "ZorvaVPN";
    co_return e;
  }
};

// Keeps the start-at-log-on setting in memory, so the test leaves the machine's real setting
// untouched. It begins switched on, which makes the first click on the menu entry a switch-off.
class FixedLaunchAtStartup : public LaunchAtStartup {
 public:
  void setup(QString, QString) override {}
  bool isEnabled() override { return on; }
  void enable() override { on = true; }
  void disable() override { on = false; }
  bool on = true;
};

TEST_F(WindowNotifierTest, TheTrayFollowsStatusLanguageAndAutoStart) {
  start();
  auto launch = std::make_shared<FixedLaunchAtStartup>();
  // Replaces the container from `start()`, since the tray needs two more overrides: the launch
  // setting and the application info.
  container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
      preferencesFilePathProvider.overrideWith([f = dir->filePath("preferences.json")](Ref) { return f; }),
      windowManagerProvider.overrideWithValue(window), windowClockProvider.overrideWithValue(&clock),
      singboxServiceProvider.overrideWithValue(tunnel), engineChannelsProvider.overrideWithValue(channels),
      trayIconProvider.overrideWithValue(tray), launchAtStartupProvider.overrideWithValue(launch),
      appInfoProvider.overrideWith([] { return std::make_shared<TrayAppInfo>(); }),
      coreStatusProvider.overrideWith([this](Ref) { return status.stream(); })});
  test::runTask(readFuture(*container, sharedPreferencesProvider));
  // The subscription is held to the end of the test, so the tray notifier stays in use and follows
  // later changes.
  auto sub = container->listen(systemTrayNotifierProvider, [](const auto&, const auto&) {});
  test::settle();
  // No status yet: icon and menu stay unset.
  EXPECT_TRUE(tray->icon.isEmpty());
  EXPECT_TRUE(tray->menu.empty());

  status.add(CoreStatus::connecting);
  test::settle();
  EXPECT_EQ(tray->icon, "assets/icon/windows/tray_icon_disconnected.ico");
  ASSERT_EQ(tray->menu.size(), 6u);
  EXPECT_EQ(tray->menu[2].label, "Connecting\u2026");
  EXPECT_FALSE(tray->menu[2].enabled);

  status.add(CoreStatus::connected);
  test::settle();
  EXPECT_EQ(tray->icon, "assets/icon/windows/tray_icon_connected.ico");
  EXPECT_EQ(tray->menu[2].label, "Disconnect");

  // Start at log-on known: checked; clicking it turns it off and unchecks.
  test::runTask(readFuture(*container, autoStartNotifierProvider));
  test::settle();
  EXPECT_TRUE(tray->menu[3].checked);
  // Entry 3 is the auto-start box and entry 2 the tunnel. The action is run straight from the
  // recorded menu, as a click would run it.
  tray->menu[3].action();
  test::settle();
  EXPECT_FALSE(launch->on);
  EXPECT_FALSE(tray->menu[3].checked);

  // Russian at once; the icon stays.
  test::runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::ru));
  test::settle();
  EXPECT_EQ(tray->menu[0].label, "Открыть ZorvaVPN");
  EXPECT_EQ(tray->menu[2].label, "Отключить");
  EXPECT_EQ(tray->icon, "assets/icon/windows/tray_icon_connected.ico");

  // A left click on the icon opens the window; a right click pops the menu.
  TrayEventsListener listener(*container);
  test::runTask(readFuture(*container, windowNotifierProvider));
  // Building the window notifier has just recorded its start-up steps; they are cleared so that
  // the list below shows what the two clicks did.
  events.clear();
  listener.onTrayIconMouseDown();
  listener.onTrayIconRightMouseDown();
  test::settle();
  EXPECT_EQ(events, (QStringList{"show", "focus", "pop up menu"}));
}

}  // namespace
}  // namespace zorva
