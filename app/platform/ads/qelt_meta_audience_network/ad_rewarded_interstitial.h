#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/channel/method_channel.h"
#include "platform/state/provider.h"

namespace zorva {

// The Meta rewarded interstitial ad behind its method channel. A platform
// error reply yields false; any other failure of the call (nobody serving
// the channel) throws. Messages from the native side are not handled.
class MetaRewardedInterstitialVideoAd {
 public:
  static constexpr const char* kChannel = "fb.audience.network.io/rewardedInterstitialAd";

  static QCoro::Task<std::optional<bool>> showRewardedInterstitialVideoAd(
      channel::MethodChannelRegistry& channels);
  static QCoro::Task<std::optional<bool>> destroyRewardedInterstitialVideoAd(
      channel::MethodChannelRegistry& channels);
};

// The registry the Meta channel is served on. This build has no native Meta
// side, so the default registry serves nothing.
extern const Provider<std::shared_ptr<channel::MethodChannelRegistry>> metaAdChannelsProvider;

}  // namespace zorva
