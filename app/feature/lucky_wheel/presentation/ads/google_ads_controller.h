#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/lucky_wheel/presentation/ads/watch_ads_state.h"
#include "platform/ads/rewarded_ads.h"
#include "platform/async/completer.h"
#include "platform/state/notifier.h"

namespace zorva {

using WatchAdsErrorCallback = std::function<void(WatchAdsError)>;
using GoogleAdRewardCallback =
    std::function<void(std::shared_ptr<ads::RewardedInterstitialAd>, const ads::RewardItem&)>;

// Runs one Google rewarded interstitial ad per request. A loaded ad is bound
// to the user it was loaded for and never shown to another; a sign-out drops
// it with the pending callbacks. Overlapping attempts share one SDK start; a
// failed start is forgotten, so the next attempt starts the SDK again (on the
// desktop, which has no SDK, every attempt ends that way with `unavailable`).
class GoogleAdsController : public Notifier<WatchAdsState>, public PresLogger<GoogleAdsController> {
 public:
  WatchAdsState build() override;
  // Starts the attempt and returns at once.
  void loadAndShowAd(WatchAdsErrorCallback onError, GoogleAdRewardCallback onReward);

  int requestNumber() const { return requestNumber_; }
  bool hasPendingReward() const { return static_cast<bool>(pendingReward_); }
  bool hasPendingError() const { return static_cast<bool>(pendingError_); }

 private:
  QCoro::Task<> loadAndShow(WatchAdsErrorCallback onError, GoogleAdRewardCallback onReward);
  QCoro::Task<> loadAndShowImmediately(WatchAdsErrorCallback onError, GoogleAdRewardCallback onReward);
  QCoro::Task<bool> ensureInitialized(WatchAdsErrorCallback onError);
  QCoro::Task<std::optional<std::int64_t>> currentUserId(WatchAdsErrorCallback onError);
  void showLoadedAd(GoogleAdRewardCallback onReward);
  void discardLoadedAd(bool clearPendingCallbacks = false);
  int beginAdRequest() { return ++requestNumber_; }
  void fail(const QString& errorText, WatchAdsError error, const WatchAdsErrorCallback& onError);

  std::optional<Completer<bool>> initialization_;
  std::shared_ptr<ads::RewardedInterstitialAd> loadedAd_;
  std::optional<std::int64_t> loadedForUser_;
  int requestNumber_ = 0;
  GoogleAdRewardCallback pendingReward_;
  WatchAdsErrorCallback pendingError_;
};

extern const NotifierProvider<GoogleAdsController> googleAdsControllerProvider;

// Sets the SDK's request configuration (one test device identifier) and starts it.
QCoro::Task<QString> initializeGoogleMobileAds(std::shared_ptr<ads::GoogleMobileAds> sdk,
                                               QString testDeviceId);

// The test device identifier of the request configuration: a setting this
// build does not hold.
extern const Provider<QString> googleAdsTestDeviceIdProvider;

}  // namespace zorva
