// The tunnel facade against a scripted bridge, in fake time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/error/app_failures.h"
#include "fake_leaf_bridge.h"
#include "feature/tunnel/data/desktop_singbox_service.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "feature/tunnel/data/node_failure.h"
#include "platform/time/fake_clock.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::FakeLeafBridge;
using test::FakeLeafSession;
using test::statusOf;
using ::testing::ElementsAre;
using trelis::DesktopLogEntry;
using E = trelis::DesktopServiceEvent;

// The flags of one request for a configuration, kept so that tests can check how often and in what
// way the service asked.
struct ConfigCall {
  bool useCache;
  bool fallback;
};

std::shared_ptr<const std::vector<DesktopLogEntry>> entries(int n, int first = 0, int level = 3) {
  auto v = std::make_shared<std::vector<DesktopLogEntry>>();
  for (int i = 0; i < n; ++i) v->push_back({first + i, level, "line " + QString::number(first + i)});
  return v;
}

// Runs the real service on a fake bridge and a fake clock. A test sets up what the bridge will
// answer, sends commands or pushes events through a session, and moves time by hand, so back-off
// delays can be checked to the millisecond.
class SingboxServiceTest : public ::testing::Test {
 protected:
  SingboxServiceTest() {
    // The closures get their own shared pointers to the call list and the failure slot, so they
    // see later changes by the test without holding on to the fixture.
    auto calls = configCalls;
    auto failWith = configFailure;
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        leafConfigSourceProvider.overrideWith([calls, failWith](Ref) -> LeafConfigSource {
          return [calls, failWith](Ref, bool useCache, bool fallback) -> QCoro::Task<QString> {
            // Passes the captures as arguments to a static coroutine, whose frame keeps its own
            // copies. A lambda that was itself a coroutine would reach its captures through the
            // closure, which may be gone when it resumes.
            return generate(calls, failWith, useCache, fallback);
          };
        }),
        singboxServiceProvider.overrideWith([this](Ref ref) -> std::shared_ptr<SingboxService> {
          // This closure uses the fixture's bridge and clock through this. Both are declared
          // before the container and so outlive it. init must run here, since the override
          // replaces the provider's own construction.
          auto s = std::make_shared<DesktopSingboxService>(bridge, fakeClock);
          s->init(ref);
          return s;
        }),
    });
    // The static cast is valid because the override above always creates a DesktopSingboxService.
    service = std::static_pointer_cast<DesktopSingboxService>(container->read(singboxServiceProvider));
  }

  static QCoro::Task<QString> generate(std::shared_ptr<std::vector<ConfigCall>> calls,
                                       std::shared_ptr<std::shared_ptr<const Failure>> failWith,
                                       bool useCache, bool fallback) {
    // Recorded before the failure is checked, so a request that fails is counted as well.
    calls->push_back({useCache, fallback});
    // A throw inside the coroutine is stored in the task and comes out where the service awaits
    // it.
    if (*failWith) throw FailureException(*failWith);
    co_return fallback ? QStringLiteral("fallback\n") : QStringLiteral("preferred\n");
  }

  Result<Unit> run(QCoro::Task<Result<Unit>> task) {
    auto r = test::runTask(std::move(task));
    // Lets work queued by the command finish, so that the checks after it see the final state.
    test::settle();
    return r;
  }
  // Sessions are numbered in the order they were opened. at() throws if the service has not
  // connected that often.
  FakeLeafSession& session(std::size_t i = 0) { return *bridge->sessions.at(i); }

  FakeClock fakeClock;
  std::shared_ptr<FakeLeafBridge> bridge = std::make_shared<FakeLeafBridge>(fakeClock);
  std::shared_ptr<std::vector<ConfigCall>> configCalls = std::make_shared<std::vector<ConfigCall>>();
  // The outer pointer is the slot shared with the closures, and the inner one is the failure to
  // throw. A null inner pointer, the starting state, means that configurations succeed.
  std::shared_ptr<std::shared_ptr<const Failure>> configFailure =
      std::make_shared<std::shared_ptr<const Failure>>();
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<DesktopSingboxService> service;
};

TEST(SingboxServiceMappingTest, ServiceStatesLogTagsAndReconnectDelays) {
  using S = trelis::DesktopServiceState;
  // Six service states fold into four: reloading still counts as connected, and failed looks like
  // disconnected. A failure is therefore told apart by its alert and not by the status.
  const std::vector<std::pair<S, CoreStatus>> states{
      {S::stopped, CoreStatus::disconnected},   {S::starting, CoreStatus::connecting},
      {S::running, CoreStatus::connected},      {S::reloading, CoreStatus::connected},
      {S::stopping, CoreStatus::disconnecting}, {S::failed, CoreStatus::disconnected}};
  for (auto [state, status] : states) EXPECT_EQ(DesktopSingboxService::coreStatusOf(state), status);

  // Levels 1 to 5 have names; any level outside that range, such as 0, 6 or -1 here, falls back to
  // [LOG].
  const std::vector<std::pair<int, QString>> tags{{0, "[LOG] m"},  {1, "[ERROR] m"}, {2, "[WARN] m"},
                                                  {3, "[INFO] m"}, {4, "[DEBUG] m"}, {5, "[TRACE] m"},
                                                  {6, "[LOG] m"},  {-1, "[LOG] m"}};
  for (const auto& [level, line] : tags)
    EXPECT_EQ(DesktopSingboxService::formatLogLine({1, level, "m"}), line) << level;

  std::vector<long long> delays;
  Milliseconds d = DesktopSingboxService::kFirstReconnectDelay;
  // Each delay is twice the last, up to a cap: 8000 would give 16000 and becomes 10000, where it
  // stays.
  for (int i = 0; i < 9; ++i, d = DesktopSingboxService::nextReconnectDelay(d)) delays.push_back(d.count());
  EXPECT_THAT(delays, ElementsAre(250, 500, 1000, 2000, 4000, 8000, 10000, 10000, 10000));

  QStringList lines;
  for (int i = 0; i < 510; ++i) lines << "old " + QString::number(i);
  // 510 old lines and 10 new ones make 520, so the oldest 8 (0 to 7) are dropped to leave 512.
  const QStringList after = DesktopSingboxService::appendLogLines(lines, *entries(10));
  ASSERT_EQ(after.size(), 512);
  EXPECT_EQ(after.first(), "old 8");
  EXPECT_EQ(after.last(), "[INFO] line 9");
}

TEST_F(SingboxServiceTest, UnreachableServiceGivesDisconnectedAndOneBackOffLoop) {
  bridge->reachable = false;
  // Two listeners are used to show that the second one, which joins while the loop is already
  // waiting, does not start another loop.
  std::vector<CoreStatus> first;
  std::vector<CoreStatus> second;
  Subscription a = service->watchStatus().listen([&](const CoreStatus& s) { first.push_back(s); });
  test::settle();
  ASSERT_THAT(first, ElementsAre(CoreStatus::disconnected));
  EXPECT_TRUE(service->isReconnecting());
  Subscription b = service->watchStatus().listen([&](const CoreStatus& s) { second.push_back(s); });
  test::settle();
  EXPECT_THAT(second, ElementsAre(CoreStatus::disconnected));

  // Each listener makes its own first attempt, but one loop serves both; its
  // waits run 250, 500, 1000, ... ms.
  fakeClock.advance(Milliseconds(26000));
  std::vector<long long> at;
  for (auto t : bridge->connectTimes) at.push_back(t.count());
  // The two zeros are the listeners' own attempts. The loop then adds its waits: 250, 250+500=750,
  // 750+1000=1750 and so on to 15750. The next wait is capped at 10000, giving 25750, and the one
  // after would fall at 35750, past the 26000 reached here.
  EXPECT_THAT(at, ElementsAre(0, 0, 250, 750, 1750, 3750, 7750, 15750, 25750));
  // Every attempt initializes the library anew, also those that fail.
  EXPECT_EQ(bridge->initializations, static_cast<int>(at.size()));

  bridge->reachable = true;
  // Moves the clock to 36000, just past the attempt due at 35750, which now succeeds.
  fakeClock.advance(Milliseconds(10000));
  EXPECT_TRUE(service->hasClient());
  EXPECT_FALSE(service->isReconnecting());
  const auto attempts = bridge->connectTimes.size();
  fakeClock.advance(Milliseconds(60000));
  // A minute without a new attempt shows that the loop ended with the successful connection.
  EXPECT_EQ(bridge->connectTimes.size(), attempts);
}

TEST_F(SingboxServiceTest, StartConnectsFirstAndAFailedConnectionGeneratesNothing) {
  bridge->reachable = false;
  const Result<Unit> refused = run(service->start());
  ASSERT_TRUE(refused.isError());
  EXPECT_EQ(refused.failure().toString(),
            "InfraFailure.unexpected(error: Leaf daemon is unavailable: the local leaf-service daemon is "
            "unavailable)");
  // The connection comes before the configuration, so nothing is generated for a service that
  // cannot receive it.
  EXPECT_TRUE(configCalls->empty());

  bridge->reachable = true;
  // The clock has not moved, so the command made its own connection and did not wait for a
  // back-off delay.
  ASSERT_TRUE(run(service->start()).isSuccess());
  ASSERT_EQ(bridge->sessions.size(), 1u);
  EXPECT_THAT(session().started, ElementsAre("preferred\n"));
  EXPECT_EQ(session().snapshots, 1);
  ASSERT_EQ(configCalls->size(), 1u);
  // A start may use cached data, while reloadConfig further down asks for a fresh configuration.
  EXPECT_TRUE(configCalls->at(0).useCache);
  EXPECT_FALSE(configCalls->at(0).fallback);

  ASSERT_TRUE(run(service->reloadConfig()).isSuccess());
  EXPECT_FALSE(configCalls->at(1).useCache);
  EXPECT_THAT(session().reloaded, ElementsAre("preferred\n"));
}

TEST_F(SingboxServiceTest, WindowsConfigurationRefusalIsRetriedExactlyOnceWithTheFallback) {
  const QString refusal =
      "leaf-service rejected the request (InvalidRequest): Windows service configuration is not allowed";
  // Has to be set before the first listener, because connecting takes the snapshot.
  bridge->nextSnapshot.status = statusOf(1, trelis::DesktopServiceState::stopped);
  std::vector<CoreStatus> seen;
  Subscription sub = service->watchStatus().listen([&](const CoreStatus& s) { seen.push_back(s); });
  test::settle();

  // Replies are used up in order, one per request: a string is a refusal and a status is an
  // acceptance. Here the preferred text is refused and the fallback accepted.
  session().replies = {refusal, statusOf(2, trelis::DesktopServiceState::running)};
  ASSERT_TRUE(run(service->start()).isSuccess());
  EXPECT_THAT(session().started, ElementsAre("preferred\n", "fallback\n"));
  ASSERT_EQ(configCalls->size(), 2u);
  // The retry keeps the cache flag of the first request and changes just the fallback flag.
  EXPECT_TRUE(configCalls->at(1).useCache && configCalls->at(1).fallback);
  // The status in the reply to the second request is applied, with no event pushed by the session.
  EXPECT_EQ(seen.back(), CoreStatus::connected);

  // A second refusal is final; other refusals are not retried.
  session().replies = {refusal, refusal};
  const Result<Unit> twice = run(service->switchNode());
  ASSERT_TRUE(twice.isError());
  // The refusal is wrapped in the failure type of the command that was sent. toggleGlobalMode
  // below wraps its own in a different type.
  EXPECT_NE(dynamic_cast<const UnexpectedNodeSwitchFailure*>(twice.failureOrNull().get()), nullptr);
  // Two reloads: the preferred text and the single fallback.
  EXPECT_EQ(session().reloaded.size(), 2u);

  session().replies = {QString("leaf-service rejected the request (Busy): busy")};
  const Result<Unit> busy = run(service->toggleGlobalMode());
  ASSERT_TRUE(busy.isError());
  EXPECT_EQ(busy.failure().toString(),
            "GlobalModeSwitchFailure.unexpected(error: leaf-service rejected the request (Busy): busy)");
  // One more than before, so the Busy refusal led to no second request.
  EXPECT_EQ(session().reloaded.size(), 3u);
}

TEST_F(SingboxServiceTest, AFailureOfTheConfigurationPassesUnchanged) {
  *configFailure = NodeFailure::allBusy().clone();
  const Result<Unit> r = run(service->switchNode());
  ASSERT_TRUE(r.isError());
  // A failure that the configuration source raises itself is not wrapped in the node switch type,
  // unlike a refusal by the service. Callers can therefore still recognise that all nodes are
  // busy.
  EXPECT_TRUE(r.failure().equals(NodeFailure::allBusy()));
  // session() exists, so the connection was made first; the failure then stopped the command
  // before any request.
  EXPECT_TRUE(session().reloaded.empty());
}

TEST_F(SingboxServiceTest, StatusesOlderThanTheLastEventAreNotApplied) {
  bridge->nextSnapshot.status = statusOf(5, trelis::DesktopServiceState::stopped);
  std::vector<CoreStatus> seen;
  Subscription sub = service->watchStatus().listen([&](const CoreStatus& s) { seen.push_back(s); });
  test::settle();
  // The first argument is the number that orders statuses. 9 is above the snapshot's 5, so it is
  // applied, and it reaches the listener before push returns.
  session().push(E{E::StatusChanged{statusOf(9, trelis::DesktopServiceState::running)}});
  ASSERT_EQ(seen.back(), CoreStatus::connected);

  // A reply that carries the same number as the last event counts as old: the command succeeds but
  // the status stays connected. The next reply, with 10, is applied.
  session().replies = {statusOf(9, trelis::DesktopServiceState::stopped)};
  ASSERT_TRUE(run(service->stop()).isSuccess());
  EXPECT_EQ(seen.back(), CoreStatus::connected);
  session().replies = {statusOf(10, trelis::DesktopServiceState::stopped)};
  ASSERT_TRUE(run(service->stop()).isSuccess());
  EXPECT_EQ(seen.back(), CoreStatus::disconnected);

  // A repeated running state is pushed again.
  const auto before = seen.size();
  session().push(E{E::StatusChanged{statusOf(11, trelis::DesktopServiceState::running)}});
  // Reloading maps to connected too, so the listener gets two equal values in a row. Equal values
  // are not merged.
  session().push(E{E::StatusChanged{statusOf(12, trelis::DesktopServiceState::reloading)}});
  EXPECT_EQ(seen.size(), before + 2);
}

TEST_F(SingboxServiceTest, TrafficFiguresOfTheSnapshotAndEachRecordReachTheStatisticsStream) {
  std::vector<SingboxStats> seen;
  Subscription sub = service->watchStats().listen([&](const SingboxStats& s) { seen.push_back(s); });
  // Listening gives a value at once, with all figures at zero, before any command has run.
  ASSERT_EQ(seen, std::vector<SingboxStats>{SingboxStats{}});
  bridge->nextSnapshot.stats.sampleRevision = 1;
  bridge->nextSnapshot.stats.trafficAvailable = true;
  bridge->nextSnapshot.stats.connectionsIn = 3;
  bridge->nextSnapshot.stats.downlinkTotal = 4096;
  ASSERT_TRUE(run(service->start()).isSuccess());
  ASSERT_GE(seen.size(), 2u);
  // Fields left out of the initializer are zero, so this also checks that the other figures of the
  // snapshot stayed at zero.
  EXPECT_EQ(seen.back(), (SingboxStats{.connectionsIn = 3, .downlinkTotal = 4096}));
  trelis::DesktopTrafficStats sample;
  // Above the snapshot's 1, so the sample counts as newer and replaces the figures.
  sample.sampleRevision = 2;
  sample.trafficAvailable = true;
  sample.connectionsIn = 1;
  sample.connectionsOut = 2;
  sample.uplink = 10;
  sample.downlink = 20;
  sample.uplinkTotal = 30;
  sample.downlinkTotal = 5000;
  session().push(E{E::StatsChanged{sample}});
  // In order: connections in and out, current uplink and downlink, then their totals. The six
  // values differ, so two swapped fields would show.
  EXPECT_EQ(seen.back(), (SingboxStats{1, 2, 10, 20, 30, 5000}));
}

TEST_F(SingboxServiceTest, LogsAreCappedAfterAppendsButNotAfterAReset) {
  std::vector<QStringList> seen;
  Subscription sub = service->watchLogs().listen([&](const QStringList& l) { seen.push_back(l); });
  test::settle();
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().isEmpty());

  trelis::DesktopLogSnapshot reset;
  reset.logRevision = 2;
  reset.entries = entries(800);
  // A reset replaces the whole list, and its 800 lines are kept although they exceed the cap.
  session().push(E{E::LogsReset{reset}});
  EXPECT_EQ(seen.back().size(), 800);
  // 800 and 2 lines make 802, so this append cuts the oldest 290 to reach 512.
  session().push(E{E::LogsAppended{3, entries(2, 800, 1)}});
  ASSERT_EQ(seen.back().size(), 512);
  EXPECT_EQ(seen.back().last(), "[ERROR] line 801");
  // A stale append is dropped by the filter.
  const auto count = seen.size();
  // Repeats revision 3 with different text. The revision decides, so the listener gets no new list
  // at all.
  session().push(E{E::LogsAppended{3, entries(1, 900)}});
  EXPECT_EQ(seen.size(), count);
}

TEST_F(SingboxServiceTest, FailedServiceStateAlertsWithItsLastError) {
  std::vector<QString> alerts;
  Subscription a =
      service->watchAlerts().listen([&](const ServiceAlert& f) { alerts.push_back(f->toString()); });
  std::vector<CoreStatus> seen;
  Subscription s = service->watchStatus().listen([&](const CoreStatus& st) { seen.push_back(st); });
  test::settle();
  // The third argument is the service's last error, which becomes the message of the alert.
  session().push(E{E::StatusChanged{statusOf(3, trelis::DesktopServiceState::failed, "tun device busy")}});
  EXPECT_EQ(seen.back(), CoreStatus::disconnected);
  EXPECT_THAT(alerts, ElementsAre("ServiceAlertFailure.startServiceFailed(message: tun device busy)"));
}

TEST_F(SingboxServiceTest, ABrokenStreamDisconnectsAlertsAndReconnects) {
  std::vector<QString> alerts;
  Subscription a =
      service->watchAlerts().listen([&](const ServiceAlert& f) { alerts.push_back(f->toString()); });
  std::vector<CoreStatus> seen;
  Subscription s = service->watchStatus().listen([&](const CoreStatus& st) { seen.push_back(st); });
  test::settle();
  // The status number 3 matters further down, where the next session starts again at 1.
  session(0).push(E{E::StatusChanged{statusOf(3, trelis::DesktopServiceState::running)}});
  ASSERT_EQ(seen.back(), CoreStatus::connected);

  session(0).breakStream("leaf-service IPC event stream closed");
  test::settle();
  EXPECT_EQ(seen.back(), CoreStatus::disconnected);
  EXPECT_THAT(
      alerts,
      ElementsAre("ServiceAlertFailure.startServiceFailed(message: leaf-service IPC event stream closed)"));
  // The service closes the broken session itself, exactly once, before it opens another.
  EXPECT_EQ(session(0).closes, 1);
  EXPECT_FALSE(service->hasClient());

  // Lower than the 3 seen on the first session. The connected status below shows that numbers are
  // compared within one session and not across a reconnect.
  bridge->nextSnapshot.status = statusOf(1, trelis::DesktopServiceState::running);
  // One millisecond short of the first delay of 250, so there is still just one session.
  fakeClock.advance(Milliseconds(249));
  EXPECT_EQ(bridge->sessions.size(), 1u);
  fakeClock.advance(Milliseconds(1));
  ASSERT_EQ(bridge->sessions.size(), 2u);
  EXPECT_TRUE(service->hasClient());
  EXPECT_EQ(seen.back(), CoreStatus::connected);

  // The replaced session's later failure or events change nothing.
  const auto statuses = seen.size();
  // 50 is higher than any number seen so far, so it is the change of session, and not the order of
  // statuses, that keeps this event out.
  session(0).push(E{E::StatusChanged{statusOf(50, trelis::DesktopServiceState::stopped)}});
  session(0).breakStream("late");
  test::settle();
  EXPECT_EQ(seen.size(), statuses);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(service->hasClient());
}

TEST_F(SingboxServiceTest, AFailedLibraryLoadIsTriedAgainAndNamedInCommandFailures) {
  bridge->loadable = false;
  // The message names the library that could not be loaded, where an unreachable service gives a
  // different text.
  const Result<Unit> r = run(service->stop());
  ASSERT_TRUE(r.isError());
  EXPECT_EQ(r.failure().toString(),
            "InfraFailure.unexpected(error: Leaf daemon is unavailable: cannot load trelis)");
  bridge->loadable = true;
  EXPECT_TRUE(run(service->stop()).isSuccess());
  // One failed and one successful initialization: the failure is not remembered, and the second
  // stop uses no extra attempt.
  EXPECT_EQ(bridge->initializations, 2);
  // The fixture has already initialized this service. Another init, here with an empty Ref,
  // throws.
  EXPECT_THROW(service->init(Ref(std::weak_ptr<ElementBase>())), std::logic_error);
}

}  // namespace
}  // namespace zorva
