#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/preferences/preferences.h"
#include "feature/tunnel/presentation/map_controller.h"
#include "platform/time/fake_clock.h"
#include "scripted_singbox.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using test::ScriptedSingbox;
using test::tokyo;

class Camera : public MapCamera {
 public:
  void animateCamera(const LatLng&, double z, QEasingCurve::Type, int) override {
    zooms.push_back(z);
    current = z;
  }
  double zoom() const override { return current; }
  std::vector<double> zooms;
  double current = 2.43;
};

class ConnectionControllerTest : public ::testing::Test {
 protected:
  explicit ConnectionControllerTest(bool signedIn = true) : world(overrides(), signedIn) {
    world.nodes->active = Success(tokyo());
  }
  std::vector<ProviderOverride> overrides() {
    auto s = singbox;
    auto opened = purchaseOpened;
    return {
        singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(s)),
        connectionControllerProvider.overrideWith(
            [this] { return std::make_shared<ConnectionController>(fakeClock); }),
        purchaseSheetOpenerProvider.overrideWithValue(std::function<void()>([opened] { ++*opened; })),
    };
  }
  // Starts an operation the way a view does: without waiting for it.
  void tap() {
    auto t = world.controller()->handleConnectionButtonTap();
    pending.push_back(std::make_unique<QCoro::Task<>>(std::move(t)));
    test::settle();
  }
  void status(CoreStatus s) {
    singbox->status.add(s);
    test::settle();
  }

  // Operations the test left waiting end while the container lives.
  ~ConnectionControllerTest() override { singbox->releaseWaiting(); }

  FakeClock fakeClock;
  std::shared_ptr<ScriptedSingbox> singbox = std::make_shared<ScriptedSingbox>();
  std::shared_ptr<int> purchaseOpened = std::make_shared<int>(0);
  ControllerWorld world;
  std::vector<std::unique_ptr<QCoro::Task<>>> pending;
};

TEST_F(ConnectionControllerTest, BuildShowsTheActiveNodeAndTheTunnelStatus) {
  singbox->status.add(CoreStatus::connected);
  const ConnectionState s = world.awaitBuilt();
  EXPECT_EQ(s.activeNode, tokyo());
  EXPECT_EQ(s.connectionStatus, CoreStatus::connected);
  EXPECT_FALSE(s.globalMode);
}

TEST_F(ConnectionControllerTest, ConnectWithoutAMapReachesConnectedAndCountsOnce) {
  world.awaitBuilt();
  tap();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connecting);
  EXPECT_THAT(singbox->calls, ::testing::ElementsAre("start"));

  tap();  // dropped while the first runs
  EXPECT_TRUE(world.recorder->lines.contains("Ignoring concurrent core operation"));
  EXPECT_EQ(singbox->calls.size(), 1);

  singbox->answer(Success(Unit{}));
  status(CoreStatus::connected);
  status(CoreStatus::connected);
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
  EXPECT_EQ(world.container->read(Preferences::connectionTimes), 1);
  EXPECT_TRUE(world.recorder->toasts.empty());
}

TEST_F(ConnectionControllerTest, AStartWithoutAnswerEndsDisconnectedWithAToast) {
  world.awaitBuilt();
  tap();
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
  singbox->answer(Error<Unit>(UnsupportedNodeProtocolFailure("wireguard").clone()));
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  ASSERT_EQ(world.recorder->toasts.size(), 1u);
  EXPECT_EQ(world.recorder->toasts[0].first, ToastKind::warning);
  EXPECT_EQ(world.recorder->toasts[0].second, "This server is not supported yet.");

  // The service already said disconnected: no second toast.
  tap();
  status(CoreStatus::disconnected);
  singbox->answer(Error<Unit>(InfraFailure::unexpected("refused").clone()));
  test::settle();
  EXPECT_EQ(world.recorder->toasts.size(), 1u);
}

TEST_F(ConnectionControllerTest, GreyOrPlaceholderNodesSendNothing) {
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
  EXPECT_THAT(camera->zooms, ::testing::ElementsAre(4));
  EXPECT_THAT(singbox->calls, ::testing::ElementsAre("stop"));
  status(CoreStatus::disconnecting);
  fakeClock.advance(Milliseconds(8000));
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
  EXPECT_THAT(world.recorder->toastTexts(), ::testing::ElementsAre("Connection failed. Please try again."));

  camera->current = 3;
  tap();
  EXPECT_THAT(camera->zooms, ::testing::ElementsAre(4, 3));
}

TEST_F(ConnectionControllerTest, SignOutWhileAStartWaitsIgnoresItsAnswer) {
  world.awaitBuilt();
  tap();
  world.container->read(authNotifierProvider.notifier())->setUnauthenticated(std::nullopt);
  test::settle();
  world.awaitBuilt();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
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
  singbox->alerts.add(ServiceAlertFailure::startServiceFailed(QStringLiteral("tun busy")).clone());
  test::settle();
  EXPECT_THAT(world.recorder->toastTexts(),
              ::testing::ElementsAre("Failed to start connection. Please try again."));
}

class SignedOutControllerTest : public ConnectionControllerTest {
 protected:
  SignedOutControllerTest() : ConnectionControllerTest(false) {}
};

TEST_F(SignedOutControllerTest, ShowsDisconnectedEvenWhenTheTunnelRuns) {
  singbox->status.add(CoreStatus::connected);
  EXPECT_EQ(world.awaitBuilt().connectionStatus, CoreStatus::disconnected);
}

TEST_F(ConnectionControllerTest, APlaceholderNodeOffersThePurchaseSheet) {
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

}  // namespace
}  // namespace zorva
