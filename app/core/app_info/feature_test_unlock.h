#pragma once
// The hidden unlock of the developer page: twenty taps on the application
// icon of an About page. Both About pages count through this, so the gate
// decides in one place: where the page may not open (its channel, or a prod
// build without the option), every tap starts the count again and the flag
// is never written.
#include "platform/state/provider_container.h"

namespace zorva {

class FeatureTestUnlockCounter {
 public:
  static constexpr int kThreshold = 20;

  // One tap on the icon. True when this tap started writing the flag; the
  // write is not awaited and the flag follows only once the file took it.
  bool tap(ProviderContainer& container);
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Whether the home screen shows its "Feature Test" entry: the gate and the
// unlock flag. A stored flag alone opens nothing where the gate says no.
bool featureTestEntryVisible(ProviderContainer& container);

}  // namespace zorva
