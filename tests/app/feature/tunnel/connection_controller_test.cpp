/*
 * Runs the connection controller against a scripted tunnel service and a fake clock, so a test
 * decides when a command is answered, when a status event arrives and when a time limit runs out.
 * Answers and status events are separate inputs, and many cases here depend on which comes first.
 * A tap starts an operation that holds a slot until it is answered or times out; taps in between
 * are dropped. Tests set nodes, links and sign-in state before the controller is built, then check
 * its state, the commands sent, toasts, log lines and camera moves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/map_controller.h"
#include "platform/os/window_manager.h"
#include "platform/time/fake_clock.h"
#include "scripted_singbox.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using test::ScriptedSingbox;
using test::tokyo;

class Camera : public MapCamera {
 public:
  // The move completes at once: zoom() gives the new value straight afterwards, and the list keeps
  // the order of the moves.
  void animateCamera(const LatLng&, double z, QEasingCurve::Type, int) override {
    zooms.push_back(z);
    current = z;
  }
  double zoom() const override { return current; }
  std::vector<double> zooms;
  // Tests write this to place the camera before a tap; the next move overwrites it.
  double current = 2.43;
};

class ConnectionControllerTest : public ::testing::Test {
 protected:
  // Calls overrides() while the fixture is still being built. That works because the clock, the
  // service and the counter are declared before world and so exist already.
  explicit ConnectionControllerTest(bool signedIn = true, std::vector<ProviderOverride> extra = {},
                                    LinkList links = {LinkKind::ethernet})
      : world(overrides(std::move(extra)), signedIn, std::move(links)) {
    world.nodes->active = Success(tokyo());
  }
  std::vector<ProviderOverride> overrides(std::vector<ProviderOverride> extra) {
    // The overrides get shared copies of the service and the counter. The controller factory
    // captures the fixture itself, because the controller is handed this very clock.
    auto s = singbox;
    auto opened = purchaseOpened;
    std::vector<ProviderOverride> o{
        singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(s)),
        connectionControllerProvider.overrideWith(
            [this] { return std::make_shared<ConnectionController>(fakeClock); }),
        purchaseSheetOpenerProvider.overrideWithValue(std::function<void()>([opened] { ++*opened; })),
    };
    for (auto& e : extra) o.push_back(std::move(e));
    return o;
  }
  // Starts an operation the way a view does: without waiting for it.
  void tap() {
    // The task is stored, not awaited, so a test can leave the command unanswered and go on to
    // send statuses, move the clock or tap again.
    auto t = world.controller()->handleConnectionButtonTap();
    pending.push_back(std::make_unique<QCoro::Task<>>(std::move(t)));
    test::settle();
  }
  // Sends a status event from the tunnel. It does not answer a waiting command; that takes
  // singbox->answer().
  void status(CoreStatus s) {
    singbox->status.add(s);
    test::settle();
  }

  // Operations the test left waiting end while the container lives.
  ~ConnectionControllerTest() override { singbox->releaseWaiting(); }

  // Declaration order matters here: the clock, the service and the counter must come before world,
  // which is built from them and is destroyed before them.
  FakeClock fakeClock;
  std::shared_ptr<ScriptedSingbox> singbox = std::make_shared<ScriptedSingbox>();
  std::shared_ptr<int> purchaseOpened = std::make_shared<int>(0);
  ControllerWorld world;
  std::vector<std::unique_ptr<QCoro::Task<>>> pending;
};

TEST_F(ConnectionControllerTest, BuildShowsTheActiveNodeAndTheTunnelStatus) {
  // The status is sent before the build, so the first state has to pick up a tunnel that already
  // runs.
  singbox->status.add(CoreStatus::connected);
  const ConnectionState s = world.awaitBuilt();
  EXPECT_EQ(s.activeNode, tokyo());
  EXPECT_EQ(s.connectionStatus, CoreStatus::connected);
  EXPECT_FALSE(s.globalMode);
}

TEST_F(ConnectionControllerTest, ConnectWithoutAMapReachesConnectedAndCountsOnce) {
  world.awaitBuilt();
  tap();
  // The state shows connecting from the tap itself; the service has sent neither an answer nor a
  // status yet.
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connecting);
  EXPECT_THAT(singbox->calls, ::testing::ElementsAre("start"));

  tap();  // dropped while the first runs
  EXPECT_TRUE(world.recorder->lines.contains("Ignoring concurrent core operation"));
  EXPECT_EQ(singbox->calls.size(), 1);

  singbox->answer(Success(Unit{}));
  status(CoreStatus::connected);
  // The repeated event must not count as another connection: the stored counter stays at 1.
  status(CoreStatus::connected);
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
  EXPECT_EQ(world.container->read(Preferences::connectionTimes), 1);
  EXPECT_TRUE(world.recorder->toasts.empty());
}

TEST_F(ConnectionControllerTest, AStartWithoutAnswerEndsDisconnectedWithAToast) {
  world.awaitBuilt();
  tap();
  // The limit is 8000 ms. At 7999 the state still shows connecting, and the last millisecond ends
  // the attempt.
  fakeClock.advance(Milliseconds(7999));
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connecting);
  fakeClock.advance(Milliseconds(1));
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Failed to start connection. Please try again."));
  EXPECT_TRUE(world.recorder->lines.contains("start timed out after 0:00:08.000000"));
  // The slot is free again, and a late running tunnel still shows.
  status(CoreStatus::connected);
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
}

TEST_F(ConnectionControllerTest, AFailedStartRollsBackOnlyWhileStillConnecting) {
  world.awaitBuilt();
  tap();
  // The kind of failure decides the toast: an unsupported protocol gives a warning with its own
  // text, not the general message about a failed start.
  singbox->answer(Error<Unit>(UnsupportedNodeProtocolFailure("wireguard").clone()));
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts[0].first, ToastKind::warning);
  EXPECT_EQ(world.recorder->toasts[0].second, "This server is not supported yet.");

  // The service already said disconnected: no second toast.
  tap();
  // The status event comes before the error answer, so the state has left connecting and there is
  // nothing to roll back. The count of 1 is the toast from the first half of the test.
  status(CoreStatus::disconnected);
  singbox->answer(Error<Unit>(InfraFailure::unexpected("refused").clone()));
  test::settle();
  EXPECT_EQ(world.recorder->toasts.size(), 1u);
}

TEST_F(ConnectionControllerTest, GreyOrPlaceholderNodesSendNothing) {
  // A grey node is refused before a command is sent, so the tap leaves a toast and an empty call
  // list.
  world.nodes->active = Success(tokyo(12, NodeStatusColor::grey));
  world.awaitBuilt();
  tap();
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("All servers are busy right now. Please try again later."));
  EXPECT_TRUE(singbox->calls.isEmpty());
}

TEST_F(ConnectionControllerTest, DisconnectMovesTheCameraAndRestoresOnStopTimeout) {
  auto camera = std::make_shared<Camera>();
  world.container->read(mapControllerProvider.notifier())->attach(camera);
  singbox->status.add(CoreStatus::connected);
  world.awaitBuilt();
  camera->current = 4.5;
  tap();
  // Starting from zoom 4.5, the disconnect pulls the camera out to 4.
  EXPECT_THAT(camera->zooms, ::testing::ElementsAre(4));
  EXPECT_THAT(singbox->calls, ::testing::ElementsAre("stop"));
  // The tunnel reports disconnecting but never confirms the stop. After 8000 ms the state goes
  // back to connected, as it was before the tap.
  status(CoreStatus::disconnecting);
  fakeClock.advance(Milliseconds(8000));
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
  EXPECT_THAT(world.recorder->toastTexts(), ::testing::ElementsAre("Connection failed. Please try again."));

  camera->current = 3;
  tap();
  // From zoom 3 the camera stays at 3 and is not moved in to 4. The list holds two moves in total,
  // so the rollback after the timeout made none. That the second tap acts at all shows that the
  // timeout freed the slot.
  EXPECT_THAT(camera->zooms, ::testing::ElementsAre(4, 3));
}

TEST_F(ConnectionControllerTest, SignOutWhileAStartWaitsIgnoresItsAnswer) {
  world.awaitBuilt();
  tap();
  // Signing out rebuilds the controller while the start is still waiting, hence the second
  // awaitBuilt().
  world.container->read(authNotifierProvider.notifier())->setUnauthenticated(std::nullopt);
  test::settle();
  world.awaitBuilt();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  // The error belongs to the session that ended. If it were handled, it would show a toast to a
  // user who has signed out.
  singbox->answer(Error<Unit>(InfraFailure::unexpected("late").clone()));
  test::settle();
  EXPECT_TRUE(world.recorder->toasts.empty());
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
}

TEST_F(ConnectionControllerTest, ARebuildLeavesOneAlertSubscription) {
  world.awaitBuilt();
  auto auth = world.container->read(authNotifierProvider.notifier());
  auth->setUnauthenticated(std::nullopt);
  test::settle();
  auth->setAuthenticated();
  test::settle();
  world.awaitBuilt();
  // Signing out and in again has rebuilt the controller. A subscription left over from an earlier
  // build would show this one alert twice, and ElementsAre accepts exactly one toast.
  singbox->alerts.add(ServiceAlertFailure::startServiceFailed(QStringLiteral("tun busy")).clone());
  test::settle();
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Failed to start connection. Please try again."));
}

// Without a state (its build failed) the header's stop goes to the tunnel
// blindly: the sheet collapses meanwhile and comes back, the outcome shows as
// a toast, and a stop that outlived the session changes nothing.
TEST_F(ConnectionControllerTest, AStopWithoutAStateReportsItsOutcomeAndRestoresTheSheet) {
  // A failed node lookup makes the build fail, which leaves the controller with an error and no
  // state to read or roll back.
  world.nodes->active = Error<NodeModel>(InfraFailure::unexpected("no nodes").clone());
  // The home view keeps the sheet's state while it shows.
  Subscription sheet = world.container->listen(draggableSheetProvider, [](auto, auto) {});
  test::settle();
  ASSERT_TRUE(world.container->read(connectionControllerProvider).hasError());
  const auto t = world.container->read(translationsProvider);
  const auto refused = InfraFailure::unexpected("refused");
  // How the waiting stop ends: with the case's answer, by running out of time, or with a sign-out
  // before the answer comes.
  enum class End { answer, timeOut, signOut };
  struct Case {
    const char* name;
    End end;
    Result<Unit> answer;
    QStringList toasts;
    QString line;  // a warning that starts so; empty: none
    bool sheetBack;
  };
  const QString unavailable = "stop failed while connection state is unavailable";
  // The sign-out case has to stay last: nothing signs the user in again, and it leaves the sheet
  // collapsed, while the other cases need the session.
  for (const Case& c : {
           Case{"stopped", End::answer, Success(Unit{}), {}, {}, true},
           Case{"refused",
                End::answer,
                Error<Unit>(refused.clone()),
                {refused.present(*t)},
                unavailable + ": ",
                true},
           Case{"no answer in 8 s",
                End::timeOut,
                Success(Unit{}),
                {"Connection failed. Please try again."},
                unavailable,
                true},
           Case{"signed out meanwhile", End::signOut, Error<Unit>(refused.clone()), {}, {}, false},
       }) {
    SCOPED_TRACE(c.name);
    // The cases share one world, so the records of the previous one are cleared before the stop is
    // sent.
    world.recorder->toasts.clear();
    world.recorder->lines.clear();
    singbox->calls.clear();
    auto task = world.controller()->disconnectActiveCore();
    test::settle();
    EXPECT_THAT(singbox->calls, ::testing::ElementsAre("stop"));
    // The sheet must be collapsed while the stop is still unanswered; whether it comes back is
    // checked after the end of the case.
    EXPECT_TRUE(world.container->read(draggableSheetProvider).shouldCollapse);
    switch (c.end) {
      case End::answer:
        singbox->answer(c.answer);
        break;
      case End::timeOut:
        // Stops 1 ms short of the limit to show that the toast does not come early.
        fakeClock.advance(Milliseconds(7999));
        test::settle();
        EXPECT_TRUE(world.recorder->toasts.empty());
        fakeClock.advance(Milliseconds(1));
        break;
      case End::signOut:
        world.container->read(authNotifierProvider.notifier())->setUnauthenticated(std::nullopt);
        // The sign-out has to take effect before the answer is given, or this would be the plain
        // refused case.
        test::settle();
        singbox->answer(c.answer);
        break;
    }
    test::settle();
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(world.recorder->toastTexts(), c.toasts);
    // Searches for the shared start of the warning, so the cases that expect no line are checked
    // too. The second search then wants the exact start: a refusal adds a colon and more text, a
    // timeout need not.
    const bool logged = std::any_of(world.recorder->lines.begin(), world.recorder->lines.end(),
                                    [&](const QString& l) { return l.startsWith(unavailable); });
    EXPECT_EQ(logged, !c.line.isEmpty());
    if (!c.line.isEmpty()) {
      EXPECT_TRUE(std::any_of(world.recorder->lines.begin(), world.recorder->lines.end(),
                              [&](const QString& l) { return l.startsWith(c.line); }));
    }
    // The sheet comes back after a stop, a refusal or a timeout. After a sign-out it stays
    // collapsed, because the outdated stop may not touch it.
    EXPECT_EQ(world.container->read(draggableSheetProvider).shouldCollapse, !c.sheetBack);
    // The stop that timed out answers late: nothing more happens.
    if (c.end == End::timeOut) {
      singbox->answer(Success(Unit{}));
      test::settle();
      EXPECT_EQ(world.recorder->toastTexts(), c.toasts);
    }
  }
}

class SignedOutControllerTest : public ConnectionControllerTest {
 protected:
  SignedOutControllerTest() : ConnectionControllerTest(false) {}
};

// The sign-in state wins over the tunnel: a running tunnel is not shown as connected to a
// signed-out user.
TEST_F(SignedOutControllerTest, ShowsDisconnectedEvenWhenTheTunnelRuns) {
  singbox->status.add(CoreStatus::connected);
  EXPECT_EQ(world.awaitBuilt().connectionStatus, CoreStatus::disconnected);
}

TEST_F(ConnectionControllerTest, APlaceholderNodeOffersThePurchaseSheet) {
  // Id 0 marks the placeholder node. Tapping it reads the user once and opens the purchase sheet,
  // and no command reaches the tunnel.
  world.nodes->active = Success(tokyo(0));
  world.awaitBuilt();
  tap();
  EXPECT_EQ(*purchaseOpened, 1);
  EXPECT_EQ(world.users->getUserCalls, 1);
  EXPECT_TRUE(singbox->calls.isEmpty());
}

// The user is read again: only a member (whose node list lags behind the
// account) is told to wait; anyone else is offered the purchase sheet.
TEST_F(ConnectionControllerTest, APlaceholderNodeAsksTheUserBeforeOfferingThePurchaseSheet) {
  UserModel member;
  member.currMembershipLineType = LineType::pro;
  // The first row copies the user result the fixture starts with. The table is filled before the
  // loop overwrites that result, so the order is safe to keep.
  const struct {
    const char* name;
    Result<UserModel> user;
    int opened;
    bool syncingToast;
  } cases[] = {
      {"failed read", world.users->user, 1, false},
      {"no line", Result<UserModel>::success(UserModel{}), 1, false},
      {"member", Result<UserModel>::success(member), 0, true},
  };
  world.nodes->active = Success(tokyo(0));
  world.awaitBuilt();
  // One world serves the three taps. None of them starts the tunnel, so no operation is left
  // holding the slot for the next case.
  for (const auto& c : cases) {
    *purchaseOpened = 0;
    world.recorder->toasts.clear();
    world.users->user = c.user;
    tap();
    EXPECT_EQ(*purchaseOpened, c.opened) << c.name;
    EXPECT_EQ(world.recorder->toastTexts().contains(QStringLiteral("Syncing nodes…")), c.syncingToast) << c.name;
  }
  EXPECT_TRUE(singbox->calls.isEmpty());
}

// The desktop window as the tray's toggle asks it; asking may fail.
class TrayWindow : public WindowManager {
 public:
  // Showing and focusing are the two calls recorded; the other window commands do nothing, so a
  // test would not notice them.
  void show() override { events << "show"; }
  void focus() override { events << "focus"; }
  void hide() override {}
  bool isVisible() const override {
    // This text turns up in the expected log line of the "unknown" case, so the two must change
    // together.
    if (fails) throw std::runtime_error("no window");
    return visible;
  }
  bool isFocused() const override { return focused; }
  bool isMaximized() const override { return false; }
  bool isFullScreen() const override { return false; }
  bool isMinimized() const override { return false; }
  WindowBounds bounds() const override { return {10, 10, 1024, 720}; }
  void setBounds(const WindowBounds&) override {}
  void setResizable(bool) override {}
  void setPreventClose(bool) override {}
  bool isPreventClose() const override { return false; }
  void prepareToShow() override {}
  void destroy() override {}
  std::vector<WorkArea> workAreas() const override { return {{0, 0, 1920, 1040}}; }
  void addListener(WindowListener*) override {}
  void removeListener(WindowListener*) override {}

  bool visible = true, focused = true, fails = false;
  QStringList events;
};

class TrayToggleTest : public ConnectionControllerTest {
 protected:
  TrayToggleTest()
      : ConnectionControllerTest(
            true, {windowManagerProvider.overrideWithValue(
                      std::static_pointer_cast<WindowManager>(std::make_shared<TrayWindow>()))}) {}
  // Fetches the window back from the container. A member of this class could not be passed as the
  // override, since it would not exist yet when the base constructor runs.
  std::shared_ptr<TrayWindow> window() {
    return std::static_pointer_cast<TrayWindow>(world.container->read(windowManagerProvider));
  }
  // Keeps the lines about the window check and drops the rest of the log, so the cases can compare
  // whole lists.
  QStringList debugLines() {
    QStringList out;
    for (const QString& line : world.recorder->lines)
      if (line.startsWith("Window ") || line.startsWith("Failed to check window state")) out << line;
    return out;
  }
};

// The tray's toggle moves the camera only on a window the user can see: a
// hidden window skips it, an unfocused one is opened and the move waits
// 200 ms; a window that cannot be asked animates anyway. The connect itself
// goes on in every case.
TEST_F(TrayToggleTest, TheCameraMovesOnlyOnAShownWindow) {
  struct Case {
    const char* what;
    bool visible, focused, fails;
    QStringList events;
    QStringList lines;
  };
  const Case cases[] = {
      {"hidden", false, false, false, {}, {"Window is hidden, skipping map animation"}},
      {"unfocused",
       true,
       false,
       false,
       {"show", "focus"},
       {"Window not focused, bringing to foreground for animation",
        "Window is visible and focused, executing map animation"}},
      {"focused", true, true, false, {}, {"Window is visible and focused, executing map animation"}},
      {"unknown",
       true,
       true,
       true,
       {},
       {"Failed to check window state: no window, executing animation anyway"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new camera for each case starts with an empty list of moves, so the sizes below count this
    // case alone.
    auto camera = std::make_shared<Camera>();
    world.container->read(mapControllerProvider.notifier())->attach(camera);
    world.awaitBuilt();
    auto w = window();
    w->visible = c.visible;
    w->focused = c.focused;
    w->fails = c.fails;
    w->events.clear();
    world.recorder->lines.clear();
    singbox->calls.clear();
    auto t = world.controller()->handleTrayClick();
    pending.push_back(std::make_unique<QCoro::Task<>>(std::move(t)));
    test::settle();
    // These cases are settled without moving the clock: a hidden window gives no move, a focused
    // one gives one. "unknown" lands here too, as its flags are true and the failure comes from
    // asking.
    if (c.focused || !c.visible) {
      EXPECT_EQ(camera->zooms.size(), c.visible ? 1u : 0u);
    } else {
      EXPECT_TRUE(camera->zooms.empty()) << "not before 200 ms";
      // The wait for the unfocused window is checked on both sides: no move at 199 ms, one at 200
      // ms.
      fakeClock.advance(Milliseconds(199));
      test::settle();
      EXPECT_TRUE(camera->zooms.empty());
      fakeClock.advance(Milliseconds(1));
      test::settle();
      EXPECT_EQ(camera->zooms.size(), 1u);
    }
    EXPECT_EQ(w->events, c.events);
    EXPECT_EQ(debugLines(), c.lines);
    // The start is sent whatever the window check found, even for a hidden window whose animation
    // is skipped.
    EXPECT_THAT(singbox->calls, ::testing::ElementsAre("start"));
    // Back to disconnected for the next case.
    singbox->releaseWaiting();
    // Fatal on purpose: if the start had not ended, the next click would not begin from a
    // disconnected state and its results would mean nothing.
    ASSERT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  }
}

// Another VPN among the links: the desktop build tells the user it takes
// over and connects; the Linux runtime refuses to start.
class VpnConflictTest : public ConnectionControllerTest {
 protected:
  // The platform comes from a provider override, so both behaviours can be tested on one machine.
  // The links hold a VPN next to the wifi, which is what the controller has to notice.
  explicit VpnConflictTest(LeafRuntimePlatform platform)
      : ConnectionControllerTest(true, {leafRuntimePlatformProvider.overrideWithValue(platform)},
                                 {LinkKind::wifi, LinkKind::vpn}) {}
};

class WindowsVpnConflictTest : public VpnConflictTest {
 protected:
  WindowsVpnConflictTest() : VpnConflictTest(LeafRuntimePlatform::windows) {}
};

class LinuxVpnConflictTest : public VpnConflictTest {
 protected:
  LinuxVpnConflictTest() : VpnConflictTest(LeafRuntimePlatform::linux) {}
};

TEST_F(WindowsVpnConflictTest, AnotherVpnIsReplacedWithAnInfoToast) {
  world.awaitBuilt();
  tap();
  // One toast and one start: the notice informs the user and does not hold up the connect.
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts[0].first, ToastKind::info);
  EXPECT_EQ(world.recorder->toasts[0].second, "Another VPN is active. ZorvaVPN will connect instead.");
  EXPECT_TRUE(world.recorder->lines.contains("VPN conflict detected; continuing to replace active VPN"));
  EXPECT_THAT(singbox->calls, ::testing::ElementsAre("start"));
}

TEST_F(LinuxVpnConflictTest, AnotherVpnBlocksTheStartWithAnErrorToast) {
  world.awaitBuilt();
  tap();
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts[0].first, ToastKind::error);
  EXPECT_EQ(world.recorder->toasts[0].second, "Disconnect the other VPN before connecting ZorvaVPN.");
  EXPECT_TRUE(world.recorder->lines.contains("VPN conflict detected; Linux connection start was blocked"));
  // The refusal comes before the command, so the service sees nothing and the state ends as
  // disconnected, not stuck in connecting.
  EXPECT_TRUE(singbox->calls.isEmpty());
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
}

}  // namespace
}  // namespace zorva
