#pragma once

// The two ad networks' rewarded interstitial interfaces, as the rewards
// feature calls them. Desktop builds carry neither SDK: the desktop
// implementations fail every start exactly as a failed SDK start or a failed
// load looks to their callers, so callers need no desktop branch. Tests
// drive the interfaces with a scripted fake.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva::ads {

// The reward an ad reports once the user earned it.
struct RewardItem {
  int amount = 0;
  QString type;
  bool operator==(const RewardItem&) const = default;
};

// Passed to the ad network so that its server can verify the reward.
struct ServerSideVerificationOptions {
  QString userId;
  bool operator==(const ServerSideVerificationOptions&) const = default;
};

// A failed SDK start, identifier lookup or load, with the SDK's own texts.
class AdError : public std::runtime_error {
 public:
  AdError(QString domain, int code, const QString& message)
      : std::runtime_error(message.toStdString()), domain(std::move(domain)), code(code) {}
  QString domain;
  int code;
};

// No ad identifier for the running platform ("Unsupported platform").
class UnsupportedPlatformError : public std::logic_error {
 public:
  UnsupportedPlatformError() : std::logic_error("Unsupported platform") {}
};

// A loaded rewarded interstitial ad; shown at most once.
class RewardedInterstitialAd {
 public:
  virtual ~RewardedInterstitialAd() = default;
  virtual void show(std::function<void(const RewardItem&)> onUserEarnedReward) = 0;
  virtual void dispose() = 0;
};

// Google Mobile Ads.
class GoogleMobileAds {
 public:
  virtual ~GoogleMobileAds() = default;
  virtual QCoro::Task<> updateRequestConfiguration(QStringList testDeviceIds) = 0;
  // Yields the SDK's initialisation status text.
  virtual QCoro::Task<QString> initialize() = 0;
  // Throws UnsupportedPlatformError where the build holds no ad unit.
  virtual QString rewardedInterstitialAdUnitId() const = 0;
  virtual QCoro::Task<std::shared_ptr<RewardedInterstitialAd>> loadRewardedInterstitialAd(
      QString adUnitId, ServerSideVerificationOptions verification) = 0;
};

// Meta Audience Network: only the placement lookup; loading and showing go
// through its method channel.
class MetaAudienceNetwork {
 public:
  virtual ~MetaAudienceNetwork() = default;
  // Throws UnsupportedPlatformError where the build holds no placement.
  virtual QString rewardedInterstitialPlacementId() const = 0;
};

// No SDK on the desktop: the start fails as a failed SDK start, and the
// identifier lookups fail with "Unsupported platform".
class DesktopGoogleMobileAds : public GoogleMobileAds {
 public:
  static constexpr const char* kDomain = "com.google.android.gms.ads";
  QCoro::Task<> updateRequestConfiguration(QStringList) override { co_return; }
  QCoro::Task<QString> initialize() override;
  QString rewardedInterstitialAdUnitId() const override { throw UnsupportedPlatformError(); }
  QCoro::Task<std::shared_ptr<RewardedInterstitialAd>> loadRewardedInterstitialAd(
      QString adUnitId, ServerSideVerificationOptions verification) override;
};

class DesktopMetaAudienceNetwork : public MetaAudienceNetwork {
 public:
  QString rewardedInterstitialPlacementId() const override { throw UnsupportedPlatformError(); }
};

extern const Provider<std::shared_ptr<GoogleMobileAds>> googleMobileAdsProvider;
extern const Provider<std::shared_ptr<MetaAudienceNetwork>> metaAudienceNetworkProvider;

}  // namespace zorva::ads
