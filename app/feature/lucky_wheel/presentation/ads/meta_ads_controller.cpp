/*
 * Each request ends here in a failure reported as `unavailable`, because the load step throws once
 * it has the placement. A request first stores its two callbacks, then the state decides whether
 * to show, to wait for a running load or to load. The load step moves the state from loading to an
 * error text and only then calls the error callback. Disposal sends a destroy call over the
 * channel and drops both callbacks.
 */
#include "feature/lucky_wheel/presentation/ads/meta_ads_controller.h"

#include "platform/ads/qelt_meta_audience_network/ad_rewarded_interstitial.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// Started without waiting; a failing channel is only logged.
QCoro::Task<> callWithoutWaiting(std::shared_ptr<channel::MethodChannelRegistry> channels, bool destroy,
                                 const Logger* log) {
  // Carried out of the handler and logged below, so a channel failure ends in a warning and does
  // not leave this task, which nobody awaits.
  std::exception_ptr error;
  try {
    if (destroy) {
      co_await MetaRewardedInterstitialVideoAd::destroyRewardedInterstitialVideoAd(*channels);
    } else {
      co_await MetaRewardedInterstitialVideoAd::showRewardedInterstitialVideoAd(*channels);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) log->warning("Meta rewarded ad channel failed: ", error);
}

// A function-local static outlives each controller. The destroy call is started during disposal
// and may still need a logger after the controller is gone.
const Logger& metaChannelLog() {
  static const Logger log(QStringLiteral("MetaRewardedInterstitialVideoAd"));
  return log;
}

}  // namespace

WatchAdsState MetaAdsController::build() {
  // The weak pointer keeps the dispose callback from holding the controller alive. The channels
  // are read now so that the callback need not use ref() during disposal.
  std::weak_ptr<MetaAdsController> weak = this->self<MetaAdsController>();
  auto channels = ref().read(metaAdChannelsProvider);
  ref().onDispose([weak, channels] {
    startTask("meta_ads_controller: callWithoutWaiting",
              callWithoutWaiting(channels, true, &metaChannelLog()));
    if (auto s = weak.lock()) {
      s->pendingReward_ = nullptr;
      s->pendingError_ = nullptr;
    }
  });
  return {};
}

void MetaAdsController::loadAndShowAd(WatchAdsErrorCallback onError, std::function<void()> onReward) {
  // A newer request replaces the callbacks of an earlier one, also while a load is running.
  pendingReward_ = std::move(onReward);
  pendingError_ = std::move(onError);
  if (state().isAdLoaded) {
    logger().debug("Showing preloaded Meta ad");
    startTask("meta_ads_controller: callWithoutWaiting",
              callWithoutWaiting(ref().read(metaAdChannelsProvider), false, &metaChannelLog()));
  } else if (state().isLoading) {
    logger().debug("Ad is loading, will show when ready");
  } else {
    logger().debug("Loading and showing Meta ad");
    loadAndShowImmediately();
  }
}

void MetaAdsController::loadAndShowImmediately() {
  logger().debug("Load and show Meta ad immediately");
  setState(WatchAdsState{state().isAdLoaded, true, std::nullopt});
  try {
    const QString placement = ref().read(ads::metaAudienceNetworkProvider)->rewardedInterstitialPlacementId();
    // This build has no native Meta side to load the placement.
    throw ads::AdError("com.facebook.ads", 0, "No Meta ad can be loaded for placement " + placement);
  } catch (...) {
    const auto error = std::current_exception();
    logger().warning("Meta rewarded ad failed to load.", error);
    // Settled before the callback runs, so a listener already finds isLoading false and the error
    // text in place.
    setState(WatchAdsState{false, false, exceptionText(error)});
    if (pendingError_) pendingError_(WatchAdsError::unavailable);
  }
}

const NotifierProvider<MetaAdsController> metaAdsControllerProvider("metaAdsControllerProvider");

}  // namespace zorva
