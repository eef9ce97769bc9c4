/*
 * Follows the core status from scripted bridge events to the value read from the provider. The
 * fixture puts a fake bridge under a real DesktopSingboxService inside a container; tests listen
 * to the provider, push events into the fake session, call settle() to let queued work run, and
 * then read the result. The first test needs none of this and pins the printed names and
 * positions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/haptic/haptic_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "fake_leaf_bridge.h"
#include "feature/tunnel/data/core_status_service.h"
#include "feature/tunnel/data/desktop_singbox_service.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "platform/time/fake_clock.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::statusOf;
using E = trelis::DesktopServiceEvent;

TEST(CoreStatusTest, PrintedFormAndPositions) {
  EXPECT_EQ(toString(CoreStatus::connected), "CoreStatus.connected");
  EXPECT_EQ(toString(CoreStatus::disconnecting), "CoreStatus.disconnecting");
  EXPECT_EQ(position(CoreStatus::connecting), 1);
  EXPECT_EQ(position(CoreStatus::disconnected), 3);
}

class CoreStatusProviderTest : public ::testing::Test {
 protected:
  CoreStatusProviderTest() {
    const QString path = dir.filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([path](Ref) { return path; }),
        singboxServiceProvider.overrideWith([this](Ref ref) -> std::shared_ptr<SingboxService> {
          // init() gets the provider's ref before the service is handed out, so whoever reads the
          // provider receives an initialised service.
          auto s = std::make_shared<DesktopSingboxService>(bridge, fakeClock);
          s->init(ref);
          return s;
        }),
    });
    test::runTask(readFuture(*container, sharedPreferencesProvider));
  }

  QTemporaryDir dir;
  // Declared before the bridge, which keeps a pointer to it, and before the container, so both are
  // destroyed while the clock still exists.
  FakeClock fakeClock;
  std::shared_ptr<test::FakeLeafBridge> bridge = std::make_shared<test::FakeLeafBridge>(fakeClock);
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(CoreStatusProviderTest, LoadsUntilTheFirstAttemptEndsThenShowsDisconnected) {
  // Must be set before listening, because listening starts the work that leads to the connection
  // attempt.
  bridge->reachable = false;
  Subscription keep = container->listen(coreStatusProvider, [](auto, auto) {});
  EXPECT_TRUE(container->read(coreStatusProvider).isLoading());
  test::settle();
  const auto value = container->read(coreStatusProvider);
  ASSERT_TRUE(value.hasValue());
  EXPECT_EQ(*value.valueOrNull(), CoreStatus::disconnected);
  // The bridge notes the time before it throws, so the failed attempt counts. The fake clock is
  // not advanced here, and one attempt is all that is expected.
  EXPECT_EQ(bridge->connectTimes.size(), 1u);
}

TEST_F(CoreStatusProviderTest, EveryConnectedPlaysAHeavyImpact) {
  Subscription keep = container->listen(coreStatusProvider, [](auto, auto) {});
  test::settle();
  auto haptic = container->read(hapticServiceProvider.notifier());
  auto& session = *bridge->sessions.at(0);
  // Revisions rise with each event because push() runs them through the session's revision filter.
  // Of the three events, running and reloading each account for one impact and stopping for none,
  // which gives the count of 2.
  session.push(E{E::StatusChanged{statusOf(2, trelis::DesktopServiceState::running)}});
  session.push(E{E::StatusChanged{statusOf(3, trelis::DesktopServiceState::reloading)}});
  session.push(E{E::StatusChanged{statusOf(4, trelis::DesktopServiceState::stopping)}});
  test::settle();
  EXPECT_EQ(haptic->playedCount(), 2);
  EXPECT_EQ(*container->read(coreStatusProvider).valueOrNull(), CoreStatus::disconnecting);

  // The controller's service hands out the facade's own stream.
  std::vector<CoreStatus> seen;
  Subscription s = container->read(coreStatusServiceProvider)->watchStatus().listen([&](const CoreStatus& v) {
    seen.push_back(v);
  });
  test::settle();
  // The listener joins after all three events and gets just the current status, not the earlier
  // ones.
  EXPECT_THAT(seen, ::testing::ElementsAre(CoreStatus::disconnecting));
}

}  // namespace
}  // namespace zorva
