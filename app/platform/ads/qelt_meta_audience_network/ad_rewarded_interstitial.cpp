/*
 * Shows and destroys the ad by sending one method call each over the Meta channel. Both go through
 * callMeta, which turns the reply into an optional bool: empty for a success without a value, the
 * value as a bool otherwise, and false for an error reply.
 */
#include "platform/ads/qelt_meta_audience_network/ad_rewarded_interstitial.h"

#include <QVariantMap>
#include <stdexcept>

namespace zorva {
namespace {

// The coroutine holds its own copy of method, since the throw at the end still reads it after the
// await.
QCoro::Task<std::optional<bool>> callMeta(channel::MethodChannelRegistry* channels, QString method,
                                          QVariant arguments) {
  const auto response = co_await channels->invokeMethod(MetaRewardedInterstitialVideoAd::kChannel, method,
                                                        std::move(arguments));
  switch (response.kind) {
    case channel::MethodResponse::Kind::Success:
      if (!response.value.isValid() || response.value.isNull()) co_return std::nullopt;
      co_return response.value.toBool();
    case channel::MethodResponse::Kind::Error:
      co_return false;
    case channel::MethodResponse::Kind::NotImplemented:
      // Leaves the switch for the throw, so an unserved channel is not mistaken for the false of
      // an error reply.
      break;
  }
  throw std::runtime_error("No implementation found for method " + method.toStdString() + " on channel " +
                           MetaRewardedInterstitialVideoAd::kChannel);
}

}  // namespace

QCoro::Task<std::optional<bool>> MetaRewardedInterstitialVideoAd::showRewardedInterstitialVideoAd(
    channel::MethodChannelRegistry& channels) {
  co_return co_await callMeta(&channels, "showRewardedInterstitialAd", QVariantMap{{"delay", 0}});
}

QCoro::Task<std::optional<bool>> MetaRewardedInterstitialVideoAd::destroyRewardedInterstitialVideoAd(
    channel::MethodChannelRegistry& channels) {
  co_return co_await callMeta(&channels, "destroyRewardedInterstitialAd", QVariant());
}

const Provider<std::shared_ptr<channel::MethodChannelRegistry>> metaAdChannelsProvider(
    "metaAdChannelsProvider", [](Ref) { return std::make_shared<channel::MethodChannelRegistry>(); });

}  // namespace zorva
