#pragma once

#include <functional>

#include "core/logger/logger.h"
#include "feature/lucky_wheel/presentation/ads/google_ads_controller.h"
#include "platform/state/notifier.h"

namespace zorva {

// Runs one Meta rewarded interstitial ad per request through the Meta
// channel; the placement lookup fails with "Unsupported platform" on the
// desktop, which ends the attempt with `unavailable`.
class MetaAdsController : public Notifier<WatchAdsState>, public PresLogger<MetaAdsController> {
 public:
  WatchAdsState build() override;
  // Runs to its end before it returns.
  void loadAndShowAd(WatchAdsErrorCallback onError, std::function<void()> onReward);

 private:
  void loadAndShowImmediately();

  std::function<void()> pendingReward_;
  WatchAdsErrorCallback pendingError_;
};

extern const NotifierProvider<MetaAdsController> metaAdsControllerProvider;

}  // namespace zorva
