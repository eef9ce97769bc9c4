/*
 * Checks the node service on top of a fake repository: which node becomes the active one, when a
 * restricted refresh is tried again, and how changes of the list reach the streams. The fake and
 * the container belong together: makeContainer takes the fake as a provider override, and
 * service() reads from whichever container is current. A retry for a member comes with a session
 * renewal, so those tests also store tokens and script the PATCH answer. What the service decided
 * is read from the fake's counters and the stored active id.
 */
#include "../tunnel/scripted_user_service.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/preferences.h"
#include "feature/node/data/node_repository_impl.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/node_failure.h"
#include "node_backend_fixture.h"
#include "node_test_support.h"

namespace zorva::test {
namespace {

// A repository that answers from a list and counts its refreshes.
class FakeNodeRepository : public NodeRepository {
 public:
  // Not linked to table: setting this changes what getNodeList returns, while watchers see only
  // what a test adds to the stream.
  std::vector<NodeModel> nodes;
  std::vector<bool> restrictedAnswers;  // one per refresh, then false
  int refreshes = 0;
  // Gets one entry per refresh while gatePaused is set, and none otherwise.
  std::vector<bool> gatePausedAtRefresh;
  // Called from inside refresh(), because the pause has ended again by the time the service call
  // returns.
  std::function<bool()> gatePaused;
  // Broadcast, so that the city and country streams can listen at the same time.
  StreamController<std::vector<NodeModel>> table{StreamKind::broadcast};

  // The server carries the id that was asked for, so a test can read from it which node the
  // service chose.
  QCoro::Task<ServerModel> getServerByNodeId(std::int64_t nodeId, bool) override {
    co_return ServerModel(sampleShadowsocks(nodeId));
  }
  QCoro::Task<std::vector<NodeModel>> getNodeList() override { co_return nodes; }
  QCoro::Task<NodeRefreshResult> refresh() override {
    // Read before the counter goes up, so refreshes is the index of this call. With {true, true},
    // calls 0 and 1 are restricted and call 2 is not.
    const bool restricted =
        refreshes < static_cast<int>(restrictedAnswers.size()) && restrictedAnswers[refreshes];
    ++refreshes;
    if (gatePaused) gatePausedAtRefresh.push_back(gatePaused());
    co_return NodeRefreshResult{restricted};
  }
  QCoro::Task<> refreshIfNeeded() override { co_return; }
  QCoro::Task<> clearSessionCache() override { co_return; }
  Stream<std::vector<NodeModel>> watchNodeList() override { return table.stream(); }
  QCoro::Task<QString> fetchAndUpdateUserCountryCode() override { co_return QStringLiteral("jp"); }
};

class NodeServiceTest : public NodeBackendTest {
 protected:
  // Each test starts without a membership. Those that need one call useFakes again, which replaces
  // both the fake and the container.
  void SetUp() override {
    NodeBackendTest::SetUp();
    useFakes(std::nullopt);
  }
  void useFakes(std::optional<LineType> membership) {
    fake = std::make_shared<FakeNodeRepository>();
    // The override captures this copy, so the container keeps its own fake alive even after the
    // member points to another one.
    auto repository = fake;
    makeContainer(
        {nodeRepositoryProvider.overrideWith(
             [repository](Ref) -> std::shared_ptr<NodeRepository> { return repository; }),
         membershipLineTypeLookupProvider.overrideWith([membership](Ref) -> MembershipLineTypeLookup {
           // Success with an empty optional means that there is no membership, which is different
           // from a failed lookup. The coroutine reads the value from the closure, so the lookup
           // must live until its task is done.
           return [membership]() -> QCoro::Task<Result<std::optional<LineType>>> {
             co_return Success(membership);
           };
         })});
  }
  std::shared_ptr<NodeService> service() { return container->read(nodeServiceProvider); }
  std::int64_t activeId() { return container->read(Preferences::activeNodeId); }
  void setActiveId(std::int64_t id) {
    runTask(container->read(Preferences::activeNodeId.notifier())->update(id));
  }
  // The tokens are stored before the notifier is awaited, and its first value is awaited before
  // the state is set on top of it.
  void signInWithTokens() {
    runTask(storage->write("accessToken", "a"));
    runTask(storage->write("refreshToken", "r"));
    runTask(readFuture(*container, authNotifierProvider));
    container->read(authNotifierProvider.notifier())->setAuthenticated();
  }

  std::shared_ptr<FakeNodeRepository> fake;
};

TEST_F(NodeServiceTest, TheActiveNodeIsTheStoredOneOrTheFirstConnectable) {
  struct Case {
    const char* what;
    std::vector<NodeModel> nodes;
    std::int64_t storedId;
    // Empty when a failure is expected; failure must then be set, because the loop dereferences
    // it.
    std::optional<std::int64_t> picked;
    std::shared_ptr<const Failure> failure;
  };
  const auto g = NodeStatusColor::green;
  const auto y = NodeStatusColor::yellow;
  const auto grey = NodeStatusColor::grey;
  // Cut to 32 bits, this would be 7. Node 7 is in the list too, so a narrowed id would pick the
  // wrong node and be noticed.
  const std::int64_t far = (std::int64_t{1} << 32) + 7;  // server ids are 64-bit
  // Grey nodes and ids of 0 or below can't be picked. In "stored but busy" node 7 is grey, so 3 is
  // taken as the first usable one, although 4 after it is green: order decides, not colour. With
  // nothing to pick, the failure is restricted if a placeholder is not grey, busy if the rest
  // fails for another reason, and not available for an empty list.
  const Case cases[] = {
      {"stored and usable", {sampleNode(3, y), sampleNode(7, g)}, 7, 7, nullptr},
      {"stored but busy", {sampleNode(7, grey), sampleNode(3, y), sampleNode(4, g)}, 7, 3, nullptr},
      {"nothing stored", {sampleNode(-1, g), sampleNode(5, g)}, 0, 5, nullptr},
      {"stored beyond the int range", {sampleNode(7, g), sampleNode(far, y)}, far, far, nullptr},
      {"first beyond the int range", {sampleNode(far, g)}, 0, far, nullptr},
      {"restricted only",
       {sampleNode(-1, g), sampleNode(-2, g)},
       0,
       std::nullopt,
       NodeFailure::restricted().clone()},
      {"restricted and busy",
       {sampleNode(-1, grey), sampleNode(-2, grey)},
       0,
       std::nullopt,
       NodeFailure::allBusy().clone()},
      {"only id 0", {sampleNode(0, g)}, 0, std::nullopt, NodeFailure::allBusy().clone()},
      {"empty", {}, 0, std::nullopt, NodeFailure::notAvailable().clone()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake->nodes = c.nodes;
    // Set anew for each case, because the service writes the node it picks back to this
    // preference.
    setActiveId(c.storedId);
    const auto r = runTask(service()->getCurrentActiveNodeAndRefreshNodeList());
    if (c.picked) {
      ASSERT_TRUE(r.isSuccess()) << r.failure().toString().toStdString();
      EXPECT_EQ(r.value().id, *c.picked);
      EXPECT_EQ(activeId(), *c.picked);
    } else {
      ASSERT_TRUE(r.isError());
      EXPECT_TRUE(r.failure().equals(*c.failure)) << r.failure().toString().toStdString();
      EXPECT_EQ(activeId(), c.storedId) << "nothing written";
    }
  }
  // Node 7 is usable and comes first, so getting 9 shows that the stored choice goes before list
  // order.
  fake->nodes = {sampleNode(7, y), sampleNode(9, g)};
  setActiveId(9);
  const auto server = runTask(service()->getActiveServerConfig(true));
  ASSERT_TRUE(server.isSuccess());
  EXPECT_EQ(server.value().id(), 9);
}

TEST_F(NodeServiceTest, ARestrictedAnswerIsRetriedOnceForAMember) {
  // Signed in without a membership: one fetch.
  signInWithTokens();
  fake->restrictedAnswers = {true, true};
  EXPECT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(fake->refreshes, 1);

  useFakes(LineType::premium);
  signInWithTokens();
  // One renewal is scripted. The new access token comes in the Authorization header and the new
  // refresh token in a cookie, while the body is empty.
  backend.script("PATCH", "/api/v1/public/auth/sessions", 200, nlohmann::json::object(), 1, 0,
                 {{"Authorization", "Bearer a2"}, {"Set-Cookie", "refresh_token=r2; Path=/; HttpOnly"}});
  // Read after useFakes, since a gate from the earlier container would not be the one this service
  // pauses.
  auto gate = container->read(tokenRefreshedNodeRefreshGateProvider);
  fake->gatePaused = [gate] { return gate->isPaused; };
  // The answer after these two would be unrestricted, so a service that retried until it succeeded
  // would reach 3 refreshes instead of 2.
  fake->restrictedAnswers = {true, true};
  EXPECT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(fake->refreshes, 2);
  // The first fetch runs with the gate open, the second inside the pause.
  EXPECT_EQ(fake->gatePausedAtRefresh, (std::vector<bool>{false, true}));
  EXPECT_FALSE(gate->isPaused) << "resumed afterwards";

  // Also starts restrictedAnswers again from index 0, so this refresh is restricted as well and
  // only the false argument prevents a retry.
  fake->refreshes = 0;
  EXPECT_TRUE(runTask(service()->refresh(false)).isSuccess());
  EXPECT_EQ(fake->refreshes, 1) << "no retry when not asked";
}

// The member is the user service's user (a stored copy past its freshness is
// refreshed there), not the stored row read directly.
TEST_F(NodeServiceTest, TheMemberRetryAsksTheUserService) {
  struct Case {
    const char* what;
    std::optional<LineType> line;
    bool userFails;
    int refreshes;
  };
  for (const Case c :
       {Case{"member", LineType::premium, false, 2}, Case{"no membership", std::nullopt, false, 1},
        Case{"no user", std::nullopt, true, 1}}) {
    fake = std::make_shared<FakeNodeRepository>();
    auto users = std::make_shared<ScriptedUserService>();
    // For "no user" the scripted service keeps its initial answer, and the case relies on that
    // leading to no retry.
    if (!c.userFails) {
      UserModel user;
      user.currMembershipLineType = c.line;
      users->user = Success(user);
    }
    auto repository = fake;
    // Unlike useFakes, this leaves the membership lookup itself in place and replaces the user
    // service below it, so the real path between them is tested.
    makeContainer({nodeRepositoryProvider.overrideWith(
                       [repository](Ref) -> std::shared_ptr<NodeRepository> { return repository; }),
                   userServiceProvider.overrideWithValue(std::static_pointer_cast<UserService>(users))});
    signInWithTokens();
    backend.script("PATCH", "/api/v1/public/auth/sessions", 200, nlohmann::json::object(), 1, 0,
                   {{"Authorization", "Bearer a2"}, {"Set-Cookie", "refresh_token=r2; Path=/; HttpOnly"}});
    fake->restrictedAnswers = {true, true};
    EXPECT_TRUE(runTask(service()->refresh()).isSuccess()) << c.what;
    EXPECT_EQ(fake->refreshes, c.refreshes) << c.what;
    // The membership is looked up once per service call, even when the retry is restricted too.
    EXPECT_EQ(users->getUserCalls, 1) << c.what;
  }
}

TEST_F(NodeServiceTest, GroupStreamsFollowEveryChangeOfTheList) {
  std::vector<std::vector<NodeGroup>> cities;
  std::vector<std::vector<NodeGroup>> countries;
  // A failed ASSERT leaves only this callback, not the test, so the number of events is checked
  // again in the body.
  auto a = service()->watchNodeCityGroups().listen([&](const Result<std::vector<NodeGroup>>& r) {
    ASSERT_TRUE(r.isSuccess()) << r.failure().toString().toStdString();
    cities.push_back(r.value());
  });
  auto b = service()->watchNodeCountryGroups().listen([&](const Result<std::vector<NodeGroup>>& r) {
    ASSERT_TRUE(r.isSuccess());
    countries.push_back(r.value());
  });
  NodeModel us = sampleNode(1);
  us.countryCode = "us";
  // Not a number, so its coordinates can't be parsed. The node must still appear in the groups.
  us.latitude = "north";
  NodeModel jp = sampleNode(2);
  // Events reach the listeners within add(), so the results can be checked without running the
  // event loop.
  fake->table.add({us, jp});
  fake->table.add({jp});
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_EQ(cities[0].size(), 2u) << "same city name, two countries";
  EXPECT_EQ(cities[1].size(), 1u);
  ASSERT_EQ(countries.size(), 2u);
  EXPECT_EQ(countries[0][0].country(), "us");
  // Logged once in all, although both streams received node 1.
  EXPECT_EQ(logs->count("Failed to parse node coordinates for node 1, latitude: north, longitude: 139.7"), 1);

  // The group listeners assert success, so they are cancelled before an error is sent.
  a.cancel();
  b.cancel();
  std::vector<bool> errors;
  auto c = service()->watchNodeList().listen([&](const auto& r) { errors.push_back(r.isError()); });
  // An error of the table arrives as an ordinary element holding an error Result, which is why a
  // plain value listener sees it.
  fake->table.addError(std::runtime_error("disk"));
  EXPECT_EQ(errors, std::vector<bool>{true});
}

}  // namespace
}  // namespace zorva::test
