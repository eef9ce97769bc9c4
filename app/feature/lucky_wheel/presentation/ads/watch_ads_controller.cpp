/*
 * Hides the choice of ad network behind one interface. The controller and state providers both
 * watch the same network setting, so the object that takes requests and the state shown belong to
 * the same network. The adapters hold no ad state themselves and pass each request to the
 * network's own notifier.
 */
#include "feature/lucky_wheel/presentation/ads/watch_ads_controller.h"

#include "feature/lucky_wheel/presentation/ads/google_ads_controller.h"
#include "feature/lucky_wheel/presentation/ads/meta_ads_controller.h"

namespace zorva {
namespace {

class GoogleWatchAdsController : public WatchAdsController {
 public:
  // The container is borrowed, not owned, so the adapter must not be used after it is gone.
  explicit GoogleWatchAdsController(ProviderContainer* container) : container_(container) {}
  void loadAndShowAd(std::function<void(WatchAdsError)> onError, std::function<void()> onReward) override {
    // Looked up at each call, so the adapter keeps no pointer to a notifier that may be replaced.
    container_->read(googleAdsControllerProvider.notifier())
        ->loadAndShowAd(std::move(onError),
                        [onReward](std::shared_ptr<ads::RewardedInterstitialAd>, const ads::RewardItem&) {
                          // The ad and the reward item are dropped, as the common interface has no
                          // place for them. The check is needed because calling an empty
                          // std::function throws.
                          if (onReward) onReward();
                        });
  }

 private:
  ProviderContainer* container_;
};

class MetaWatchAdsController : public WatchAdsController {
 public:
  explicit MetaWatchAdsController(ProviderContainer* container) : container_(container) {}
  void loadAndShowAd(std::function<void(WatchAdsError)> onError, std::function<void()> onReward) override {
    container_->read(metaAdsControllerProvider.notifier())
        ->loadAndShowAd(std::move(onError), std::move(onReward));
  }

 private:
  ProviderContainer* container_;
};

}  // namespace

const Provider<WatchAdsNetwork> watchAdsNetworkProvider("watchAdsNetworkProvider",
                                                        [](Ref) { return WatchAdsNetwork::google; });

const Provider<std::shared_ptr<WatchAdsController>> watchAdsControllerProvider(
    "watchAdsControllerProvider", [](Ref ref) -> std::shared_ptr<WatchAdsController> {
      if (ref.watch(watchAdsNetworkProvider) != WatchAdsNetwork::google)
        return std::make_shared<MetaWatchAdsController>(&ref.container());
      return std::make_shared<GoogleWatchAdsController>(&ref.container());
    });

const Provider<WatchAdsState> watchAdsStateProvider("watchAdsStateProvider", [](Ref ref) {
  // Only the branch in use is watched, so this provider does not follow the other network's state.
  if (ref.watch(watchAdsNetworkProvider) != WatchAdsNetwork::google)
    return ref.watch(metaAdsControllerProvider);
  return ref.watch(googleAdsControllerProvider);
});

}  // namespace zorva
