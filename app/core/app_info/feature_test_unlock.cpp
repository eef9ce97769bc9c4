/*
 * Counts icon taps and, at the threshold, starts storing the unlock flag; the entry's visibility
 * is decided from the same gate plus that flag.
 */
#include "core/app_info/feature_test_unlock.h"

#include "core/app_info/app_info.h"
#include "core/app_info/feature_test_gate.h"
#include "core/preferences/preferences.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// App info that has not loaded, or failed to load, counts as a closed gate.
bool gateOpen(ProviderContainer& container) {
  const auto info = container.read(appInfoProvider);
  return info.hasValue() && featureTestPageAllowed(*info.valueOrNull());
}

}  // namespace

bool FeatureTestUnlockCounter::tap(ProviderContainer& container) {
  if (!gateOpen(container)) {
    count_ = 0;
    return false;
  }
  // Once unlocked, further taps neither count nor write.
  if (container.read(Preferences::featureTestPageUnlocked)) return false;
  if (++count_ < kThreshold) return false;
  count_ = 0;
  startTask("feature_test_unlock: read",
            container.read(Preferences::featureTestPageUnlocked.notifier())->update(true));  // not awaited
  return true;
}

bool featureTestEntryVisible(ProviderContainer& container) {
  return gateOpen(container) && container.read(Preferences::featureTestPageUnlocked);
}

}  // namespace zorva
