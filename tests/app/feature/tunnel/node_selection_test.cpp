// Choosing another server location and flipping global mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "controller_fixture.h"
#include "core/preferences/preferences.h"
#include "platform/time/fake_clock.h"
#include "scripted_singbox.h"

namespace zorva {
namespace {

using test::ControllerWorld;
using test::ScriptedSingbox;
using test::tokyo;
using ::testing::ElementsAre;

// Id 34 differs from the active node's 12, so choosing this node is a real switch.
NodeModel osaka() {
  NodeModel n = tokyo(34);
  n.name = "Osaka 1";
  n.city = "Osaka";
  return n;
}

class NodeSelectionTest : public ::testing::Test {
 protected:
  NodeSelectionTest()
      : world({singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(singbox)),
               connectionControllerProvider.overrideWith(
                   [this] { return std::make_shared<ConnectionController>(fakeClock); }),
               purchaseSheetOpenerProvider.overrideWithValue(
                   std::function<void()>([this] { ++purchaseOpened; }))}) {
    // The active node and the stored id must agree before the controller is built, so that a
    // rollback has one clear target: node 12.
    world.nodes->active = Success(tokyo());
    test::runTask(world.container->read(Preferences::activeNodeId.notifier())->update(12));
  }
  // The status is sent before the controller is awaited, and the assertion makes sure that each
  // test using this helper begins from a connected state.
  void connected() {
    singbox->status.add(CoreStatus::connected);
    world.awaitBuilt();
    test::settle();
    ASSERT_EQ(world.state().connectionStatus, CoreStatus::connected);
  }
  template <typename T>
  void run(QCoro::Task<T> t) {
    // The task is kept, not waited for: a handler may be suspended on an answer or on the fake
    // clock that the test supplies only later. Settling lets it run up to that point.
    pending.push_back(std::make_unique<QCoro::Task<>>(drop(std::move(t))));
    test::settle();
  }
  // Discards the result, so that tasks of different types fit into one list. The task is taken by
  // value and therefore lives in this coroutine's frame while it is awaited.
  template <typename T>
  static QCoro::Task<> drop(QCoro::Task<T> t) {
    co_await std::move(t);
  }
  std::int64_t storedId() { return world.container->read(Preferences::activeNodeId); }

  // Operations the test left waiting end while the container lives.
  ~NodeSelectionTest() override { singbox->releaseWaiting(); }

  // Order matters here: the overrides given to world use the clock, the service and the counter,
  // so these are declared before it. The pending tasks come last and are therefore destroyed
  // before the container.
  FakeClock fakeClock;
  std::shared_ptr<ScriptedSingbox> singbox = std::make_shared<ScriptedSingbox>();
  int purchaseOpened = 0;
  ControllerWorld world;
  std::vector<std::unique_ptr<QCoro::Task<>>> pending;
};

TEST_F(NodeSelectionTest, AFailedSwitchRestoresTheNodeAndItsStoredId) {
  connected();
  run(world.controller()->handleNodeListTap(osaka()));
  // The new node shows before the service has answered, with the switching flag marking it as
  // provisional.
  EXPECT_EQ(world.state().activeNode, osaka());
  EXPECT_TRUE(world.state().isNodeSwitching);
  // After 50 ms on the fake clock the request has been sent and id 34 is stored, although the
  // answer is still open.
  fakeClock.advance(Milliseconds(50));
  ASSERT_THAT(singbox->calls, ElementsAre("switchNode"));
  EXPECT_EQ(storedId(), 34);

  // A refusal must undo both the shown node and the stored id; restoring only one would leave the
  // next start with a different node from the one on screen.
  singbox->answer(Error<Unit>(NodeSwitchFailure::unexpected("refused").clone()));
  test::settle();
  EXPECT_EQ(world.state().activeNode, tokyo());
  EXPECT_FALSE(world.state().isNodeSwitching);
  EXPECT_EQ(storedId(), 12);
  EXPECT_THAT(world.recorder->toastTexts(), ElementsAre("Server switch failed. Please try again later."));
}

TEST_F(NodeSelectionTest, ASwitchThatTimesOutRollsBack) {
  connected();
  run(world.controller()->handleMarkerLongPress(osaka()));
  // No answer is ever given, so only the fake clock ends the wait. The toast differs from the one
  // for a refused switch.
  fakeClock.advance(Milliseconds(8000));
  test::settle();
  EXPECT_EQ(world.state().activeNode, tokyo());
  EXPECT_EQ(storedId(), 12);
  EXPECT_THAT(world.recorder->toastTexts(), ElementsAre("Connection failed. Please try again."));
}

TEST_F(NodeSelectionTest, DisconnectionDuringASwitchKeepsTheChosenNode) {
  connected();
  run(world.controller()->handleMarkerLongPress(osaka()));
  // The disconnection ends the switch before its answer arrives. The failure that follows must
  // then be ignored: node 34 stays both shown and stored, and no toast appears.
  singbox->status.add(CoreStatus::disconnected);
  test::settle();
  singbox->answer(Error<Unit>(NodeSwitchFailure::unexpected("late").clone()));
  test::settle();
  EXPECT_EQ(world.state().activeNode, osaka());
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::disconnected);
  EXPECT_FALSE(world.state().isNodeSwitching);
  EXPECT_EQ(storedId(), 34);
  EXPECT_TRUE(world.recorder->toasts.empty());
}

TEST_F(NodeSelectionTest, SameNodeGreyNodesAndPlaceholders) {
  connected();
  // While connected, neither the active node nor a grey one leads to a service call.
  run(world.controller()->handleNodeListTap(tokyo()));
  run(world.controller()->handleNodeListTap(tokyo(40, NodeStatusColor::grey)));
  EXPECT_TRUE(singbox->calls.isEmpty());
  // A node with id 0 is a placeholder: tapping it opens the purchase sheet instead of switching.
  run(world.controller()->handleNodeListTap(tokyo(0)));
  EXPECT_EQ(purchaseOpened, 1);
  EXPECT_TRUE(singbox->calls.isEmpty());

  // While disconnected the same node connects.
  singbox->status.add(CoreStatus::disconnected);
  test::settle();
  // The start is not answered, so the state stays at connecting.
  run(world.controller()->handleMarkerLongPress(tokyo()));
  EXPECT_THAT(singbox->calls, ElementsAre("start"));
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connecting);
}

TEST_F(NodeSelectionTest, GlobalModeWhileDisconnectedOnlyStoresIt) {
  world.awaitBuilt();
  // With no connection there is nothing to reload, so the call can finish without an answer and
  // leaves no switching flag behind.
  EXPECT_TRUE(test::runTask(world.controller()->optimisticToggleGlobalMode()));
  EXPECT_TRUE(world.state().globalMode);
  EXPECT_FALSE(world.state().isGlobalModeSwitching);
  EXPECT_TRUE(world.container->read(Preferences::globalMode));
  EXPECT_TRUE(singbox->calls.isEmpty());
}

TEST_F(NodeSelectionTest, GlobalModeWhileConnectedSettlesFor800Ms) {
  connected();
  // Without this, runTask would wait for an answer that the test could give only after it
  // returned.
  singbox->answerAtOnce = true;
  EXPECT_TRUE(test::runTask(world.controller()->optimisticToggleGlobalMode()));
  EXPECT_TRUE(world.state().isGlobalModeSwitching);
  // A reload may report connecting for a moment. While the flag is set, the shown status must stay
  // connected; the flag clears once 800 ms have passed on the clock.
  singbox->status.add(CoreStatus::connecting);
  test::settle();
  EXPECT_EQ(world.state().connectionStatus, CoreStatus::connected);
  fakeClock.advance(Milliseconds(800));
  EXPECT_FALSE(world.state().isGlobalModeSwitching);
  EXPECT_THAT(singbox->calls, ElementsAre("toggleGlobalMode"));
}

TEST_F(NodeSelectionTest, AGlobalModeReloadThatTimesOutRestoresTheOldMode) {
  connected();
  // The task is held here rather than given to run, because its result is checked. Settling first
  // lets it reach its wait before the clock moves by 8000 ms.
  auto toggle = world.controller()->optimisticToggleGlobalMode();
  test::settle();
  fakeClock.advance(Milliseconds(8000));
  // A timeout gives false, and the old mode returns in the state as well as in the store.
  EXPECT_FALSE(test::runTask(std::move(toggle)));
  EXPECT_FALSE(world.state().globalMode);
  EXPECT_FALSE(world.state().isGlobalModeSwitching);
  EXPECT_FALSE(world.container->read(Preferences::globalMode));
  EXPECT_THAT(world.recorder->toastTexts(), ElementsAre("Global mode switch failed. Please try again."));
}

TEST_F(NodeSelectionTest, AnIdTheStoreRefusesRollsBackWithAToastAndSendsNothing) {
  connected();
  // The store's file can no longer be replaced, so the write is refused.
  const QString file = world.dir.filePath("preferences.json");
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkdir(file));
  run(world.controller()->handleMarkerLongPress(osaka()));
  // The id is stored before the service is asked, so a refused write stops the switch before any
  // request goes out.
  EXPECT_TRUE(singbox->calls.isEmpty());
  EXPECT_EQ(storedId(), 12);
  EXPECT_EQ(world.state().activeNode.id, 12);
  EXPECT_FALSE(world.state().isNodeSwitching);
  EXPECT_TRUE(world.recorder->lines.contains("Failed to persist selected node"));
  EXPECT_EQ(world.recorder->toastTexts().size(), 1);
}

// Server ids are 64-bit: one past the int range is stored whole and switched to.
TEST_F(NodeSelectionTest, AnIdBeyondTheIntRangeIsStoredWholeAndSwitchedTo) {
  connected();
  NodeModel far = osaka();
  // This is 4294967297. Cut to 32 bits it would become 1, so narrowing anywhere on the way would
  // show as a wrong id.
  far.id = (std::int64_t{1} << 32) + 1;
  run(world.controller()->handleMarkerLongPress(far));
  fakeClock.advance(Milliseconds(50));
  EXPECT_EQ(storedId(), far.id);
  EXPECT_THAT(singbox->calls, ElementsAre("switchNode"));
  EXPECT_EQ(world.state().activeNode.id, far.id);
  EXPECT_TRUE(world.recorder->toasts.empty());
}

TEST_F(NodeSelectionTest, CountryChangesReloadOnceWithTheNewestCodeWhenTheSlotFrees) {
  auto country = world.container->read(Preferences::userCountryCode.notifier());
  world.awaitBuilt();
  test::runTask(country->update("us"));  // disconnected: nothing is sent
  test::settle();
  EXPECT_TRUE(singbox->calls.isEmpty());

  connected();
  run(world.controller()->handleMarkerLongPress(osaka()));  // holds the slot
  // Two changes arrive while the switch holds the slot. They must wait, and then lead to one
  // reload rather than two.
  test::runTask(country->update("de"));
  test::runTask(country->update("jp"));
  test::settle();
  EXPECT_THAT(singbox->calls, ElementsAre("switchNode"));
  // Set before the switch is answered, because the waiting reload starts as soon as the slot is
  // free and needs an answer of its own.
  singbox->answerAtOnce = true;
  singbox->answer(Success(Unit{}));
  test::settle();
  EXPECT_THAT(singbox->calls, ElementsAre("switchNode", "reloadRouteAndDns"));
  // "JP" equals the current "jp" once normalised, so the number of calls stays at two.
  test::runTask(country->update("JP"));  // the same code after normalising
  test::settle();
  EXPECT_EQ(singbox->calls.size(), 2);
}

TEST_F(NodeSelectionTest, ACountryChangeQueuedBeforeSignOutIsNotReloadedForTheNextSession) {
  auto country = world.container->read(Preferences::userCountryCode.notifier());
  auto auth = world.container->read(authNotifierProvider.notifier());
  world.awaitBuilt();
  test::runTask(country->update("us"));
  connected();
  run(world.controller()->handleMarkerLongPress(osaka()));  // holds the slot
  test::runTask(country->update("de"));                     // queued behind it
  test::settle();

  // Signing out happens while the switch is still open and "de" is waiting. The answer comes only
  // afterwards, so the freed slot must not send the old session's reload.
  auth->setUnauthenticated(LogoutReason::manual);
  test::settle();
  singbox->answerAtOnce = true;
  singbox->answer(Success(Unit{}));
  test::settle();
  auth->setAuthenticated();
  connected();
  // Id 56 differs from both nodes used so far, so the press is a real switch whichever of them is
  // active.
  NodeModel nagoya = tokyo(56);
  nagoya.city = "Nagoya";
  run(world.controller()->handleMarkerLongPress(nagoya));  // frees the slot in the new session
  // Two switches and no reload: the change queued in the first session was dropped, even though
  // the slot became free again in the second.
  EXPECT_THAT(singbox->calls, ElementsAre("switchNode", "switchNode"));
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Uses the same fixture under its own suite name.
class RefreshTest : public NodeSelectionTest {};

TEST_F(RefreshTest, HeaderLoadingOnlyWithoutAConnectableNodeAndTheActiveNodeIsReread) {
  world.awaitBuilt();
  // Neither entry can be connected to, one being a placeholder and the other grey, so the refresh
  // has to show the header's loading state.
  world.nodes->list = Success(std::vector<NodeModel>{tokyo(0), tokyo(5, NodeStatusColor::grey)});
  world.nodes->active = Success(osaka());
  std::vector<bool> refreshing;
  // The flag rises and falls within one refresh, so reading the state afterwards would miss it;
  // the listener records each value on the way.
  Subscription sub = world.container->listen(connectionControllerProvider, [&](auto, const auto& v) {
    if (v.hasValue()) refreshing.push_back(v.valueOrNull()->isRefreshing);
  });
  test::runTask(world.controller()->refresh(true));
  EXPECT_EQ(world.nodes->refreshes, 1);
  EXPECT_EQ(world.state().activeNode, osaka());
  EXPECT_FALSE(world.state().isRefreshing);
  EXPECT_THAT(refreshing, ::testing::Contains(true));

  // Values from the first refresh would otherwise satisfy or spoil the next check.
  refreshing.clear();
  world.nodes->list = Success(std::vector<NodeModel>{tokyo()});
  // With a node that can be connected to, the flag must never rise. The failed refresh ends
  // normally for the caller and leaves one line in the log.
  world.nodes->refreshResult = Error<Unit>(InfraFailure::unexpected("offline").clone());
  test::runTask(world.controller()->refresh(true));
  EXPECT_THAT(refreshing, ::testing::Not(::testing::Contains(true)));
  EXPECT_TRUE(world.recorder->lines.filter("refresh() failed: ").size() == 1);

  // The active node changes in the service alone, and the state must pick it up without another
  // call to refresh.
  world.nodes->active = Success(tokyo());
  test::runTask(world.controller()->syncActiveNodeFromCache());
  EXPECT_EQ(world.state().activeNode, tokyo());
}

}  // namespace
}  // namespace zorva
