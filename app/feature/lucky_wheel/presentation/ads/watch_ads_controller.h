#pragma once

#include <functional>
#include <memory>

#include "feature/lucky_wheel/presentation/ads/watch_ads_state.h"
#include "platform/state/provider.h"

namespace zorva {

// Runs one rewarded ad of the network in use and reports through the two
// callbacks: an error with its WatchAdsError, or the reward once earned.
class WatchAdsController {
 public:
  virtual ~WatchAdsController() = default;
  virtual void loadAndShowAd(std::function<void(WatchAdsError)> onError, std::function<void()> onReward) = 0;
};

// Always Google.
extern const Provider<WatchAdsNetwork> watchAdsNetworkProvider;
extern const Provider<std::shared_ptr<WatchAdsController>> watchAdsControllerProvider;
// The state of the network in use.
extern const Provider<WatchAdsState> watchAdsStateProvider;

}  // namespace zorva
