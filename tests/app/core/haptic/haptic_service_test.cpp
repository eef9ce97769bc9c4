/*
 * Checks that impacts are played only while the preference is on, and that changing it updates
 * both the provider and the store.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/haptic/haptic_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "run_task.h"

namespace zorva {
namespace {

TEST(HapticServiceTest, FollowsThePreference) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  // An empty temporary directory means no stored value, so the true read below is the default.
  ProviderContainer c({preferencesFilePathProvider.overrideWith([path](Ref) { return path; })});
  auto store = test::runTask(readFuture(c, sharedPreferencesProvider));
  EXPECT_TRUE(c.read(hapticServiceProvider));
  auto service = c.read(hapticServiceProvider.notifier());
  test::runTask(service->heavyImpact());
  EXPECT_EQ(service->playedCount(), 1);
  test::runTask(service->updatePreference(false));
  EXPECT_FALSE(c.read(hapticServiceProvider));
  test::runTask(service->lightImpact());
  test::runTask(service->mediumImpact());
  // Still 1: the two impacts requested while switched off were not counted.
  EXPECT_EQ(service->playedCount(), 1);
  EXPECT_EQ(store->getBool("haptic_feedback"), false);
  EXPECT_FALSE(test::runTask(readFuture(c, canVibrateProvider)));
}

}  // namespace
}  // namespace zorva
