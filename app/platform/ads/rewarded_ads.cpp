/*
 * Supplies the desktop ad implementations through providers typed as the interfaces; starting or
 * loading Google ads fails with an AdError of code 0.
 */
#include "platform/ads/rewarded_ads.h"

namespace zorva::ads {

QCoro::Task<QString> DesktopGoogleMobileAds::initialize() {
  throw AdError(kDomain, 0, "The mobile ads SDK is not available on this platform.");
  // Never reached, but co_return makes this function a coroutine, so the error is kept in the task
  // and rethrown to whoever awaits it, not thrown from the call.
  co_return QString();
}

QCoro::Task<std::shared_ptr<RewardedInterstitialAd>> DesktopGoogleMobileAds::loadRewardedInterstitialAd(
    QString, ServerSideVerificationOptions) {
  throw AdError(kDomain, 0, "The mobile ads SDK is not available on this platform.");
  co_return std::shared_ptr<RewardedInterstitialAd>();
}

const Provider<std::shared_ptr<GoogleMobileAds>> googleMobileAdsProvider(
    "googleMobileAdsProvider",
    [](Ref) -> std::shared_ptr<GoogleMobileAds> { return std::make_shared<DesktopGoogleMobileAds>(); });

const Provider<std::shared_ptr<MetaAudienceNetwork>> metaAudienceNetworkProvider(
    "metaAudienceNetworkProvider", [](Ref) -> std::shared_ptr<MetaAudienceNetwork> {
      return std::make_shared<DesktopMetaAudienceNetwork>();
    });

}  // namespace zorva::ads
