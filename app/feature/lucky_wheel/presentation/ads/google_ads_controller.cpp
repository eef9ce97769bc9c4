/*
 * Loads and shows rewarded ads for the current user and reports through callbacks and
 * WatchAdsState. A call to loadAndShowAd that finds no loaded ad waits for the SDK start, then for
 * the user id, then for the ad, and ends in showLoadedAd. The newest callbacks live in
 * pendingReward_ and pendingError_, so a running load serves whoever asked last. requestNumber_
 * tells which load is current, because a sign-out, a disposal or another request can come in while
 * an ad loads.
 */
#include "feature/lucky_wheel/presentation/ads/google_ads_controller.h"

#include "core/network/auth_notifier.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/detached_task.h"

namespace zorva {

QCoro::Task<QString> initializeGoogleMobileAds(std::shared_ptr<ads::GoogleMobileAds> sdk,
                                               QString testDeviceId) {
  // The configuration comes first, so that it is in force before an ad is requested; loading waits
  // for initialize.
  co_await sdk->updateRequestConfiguration(QStringList{testDeviceId});
  co_return co_await sdk->initialize();
}

namespace {

// Passes the outcome into the completer instead of throwing, so several callers can wait on one
// start and share its result or error.
QCoro::Task<> startSdk(std::shared_ptr<ads::GoogleMobileAds> sdk, QString testDeviceId,
                       Completer<bool> done) {
  std::exception_ptr error;
  try {
    co_await initializeGoogleMobileAds(std::move(sdk), std::move(testDeviceId));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    done.completeError(error);
  } else {
    done.complete(true);
  }
}

}  // namespace

WatchAdsState GoogleAdsController::build() {
  std::weak_ptr<GoogleAdsController> weak = this->self<GoogleAdsController>();
  ref().listen(authNotifierProvider, [weak](const auto&, const AsyncValue<AuthState>& next) {
    auto s = weak.lock();
    // Reacts only to a known signed-out state; while the auth state has no value, the ad stays.
    if (s && next.valueOrNull() && !next.valueOrNull()->isAuthenticated) s->discardLoadedAd(true);
  });
  ref().onDispose([weak] {
    auto s = weak.lock();
    if (!s) return;
    if (s->loadedAd_) s->loadedAd_->dispose();
    s->loadedAd_.reset();
    s->loadedForUser_.reset();
    // Outdates a load that still runs: it finds another number and disposes its own ad.
    // discardLoadedAd would also set the state, which this hook does not do.
    ++s->requestNumber_;
    s->initialization_.reset();
    s->pendingReward_ = nullptr;
    s->pendingError_ = nullptr;
  });
  return {};
}

void GoogleAdsController::loadAndShowAd(WatchAdsErrorCallback onError, GoogleAdRewardCallback onReward) {
  startTask("google_ads_controller: loadAndShow", loadAndShow(std::move(onError), std::move(onReward)));
}

void GoogleAdsController::fail(const QString& errorText, WatchAdsError error,
                               const WatchAdsErrorCallback& onError) {
  // The state changes before the callback runs, so a callback that asks for another ad finds
  // isLoading false and can start a new load.
  setState(WatchAdsState{false, false, errorText});
  if (onError) onError(error);
}

QCoro::Task<> GoogleAdsController::loadAndShow(WatchAdsErrorCallback onError,
                                               GoogleAdRewardCallback onReward) {
  // Held in the coroutine frame, so that the members stay valid after each wait.
  const auto self = this->self<GoogleAdsController>();
  pendingReward_ = onReward;
  pendingError_ = onError;
  if (!loadedAd_ || !state().isAdLoaded) {
    // While a load runs, only the callbacks were replaced.
    if (!state().isLoading) co_await loadAndShowImmediately(onError, onReward);
    co_return;
  }
  const auto userId = co_await currentUserId(onError);
  if (!userId || !mounted()) co_return;
  // The user id goes into the load request, so an ad loaded for user 7 is not shown to user 9 here
  // but discarded and loaded anew.
  if (userId == loadedForUser_) {
    showLoadedAd(onReward);
    pendingReward_ = nullptr;
    co_return;
  }
  logger().debug("Discarding rewarded ad loaded for user " +
                 (loadedForUser_ ? QString::number(*loadedForUser_) : QStringLiteral("null")) +
                 "; current user is " + QString::number(*userId) + ".");
  discardLoadedAd();
  co_await loadAndShowImmediately(onError, onReward);
}

QCoro::Task<> GoogleAdsController::loadAndShowImmediately(WatchAdsErrorCallback onError,
                                                          GoogleAdRewardCallback onReward) {
  const auto self = this->self<GoogleAdsController>();
  if (!co_await ensureInitialized(onError)) co_return;
  const auto userId = co_await currentUserId(onError);
  if (!userId || !mounted()) co_return;
  logger().debug("Load and show ad immediately");
  // Set again, since a sign-out during the waits above may have cleared them.
  pendingReward_ = onReward;
  pendingError_ = onError;
  // isLoading turns true only here, after two waits. Two early calls can therefore both get this
  // far; the later request then takes over and the earlier result is dropped.
  setState(WatchAdsState{state().isAdLoaded, true, std::nullopt});
  const int request = beginAdRequest();
  auto sdk = ref().read(ads::googleMobileAdsProvider);
  std::shared_ptr<ads::RewardedInterstitialAd> ad;
  std::exception_ptr error;
  bool lookupFailed = false;
  try {
    QString adUnit;
    // The inner try only separates the two log messages; both failures are reported as
    // unavailable.
    try {
      adUnit = sdk->rewardedInterstitialAdUnitId();
    } catch (...) {
      lookupFailed = true;
      throw;
    }
    ad = co_await sdk->loadRewardedInterstitialAd(adUnit, {QString::number(*userId)});
  } catch (...) {
    error = std::current_exception();
  }
  // A later request or a discard took over meanwhile.
  if (request != requestNumber_ || !mounted()) {
    // This ad never reached loadedAd_, so nothing else here would dispose it. A late error is
    // dropped as well: if request 3 is running and a discard raises the number to 4, the result of
    // 3 changes nothing.
    if (ad) ad->dispose();
    co_return;
  }
  if (error) {
    logger().warning(lookupFailed ? QStringLiteral("No rewarded ad unit on this platform.")
                                  : QStringLiteral("Rewarded ad failed to load."),
                     error);
    // Uses pendingError_ and not onError, because a newer caller may have replaced the callback
    // during the load.
    fail(exceptionText(error), WatchAdsError::unavailable, pendingError_);
    co_return;
  }
  loadedAd_ = ad;
  loadedForUser_ = userId;
  // Has to come before showLoadedAd, which shows nothing unless loadedAd_ and isAdLoaded are both
  // set.
  setState(WatchAdsState{true, false, std::nullopt});
  showLoadedAd(pendingReward_);
  pendingReward_ = nullptr;
}

QCoro::Task<bool> GoogleAdsController::ensureInitialized(WatchAdsErrorCallback onError) {
  const auto self = this->self<GoogleAdsController>();
  if (!initialization_) {
    Completer<bool> started;
    // Stored before the task starts, so a call that comes in meanwhile waits on the same start
    // instead of beginning another.
    initialization_ = started;
    startTask("google_ads_controller: startSdk",
              startSdk(ref().read(ads::googleMobileAdsProvider), ref().read(googleAdsTestDeviceIdProvider),
                       started));
  }
  // A copy, because disposal can reset initialization_ during the wait.
  auto initialization = *initialization_;
  std::exception_ptr error;
  try {
    co_await initialization.wait();
    co_return true;
  } catch (...) {
    error = std::current_exception();
  }
  logger().warning("Google Mobile Ads SDK initialization failed.", error);
  // Forgotten, so that the next attempt starts the SDK again.
  initialization_.reset();
  if (mounted()) fail(exceptionText(error), WatchAdsError::unavailable, onError);
  co_return false;
}

QCoro::Task<std::optional<std::int64_t>> GoogleAdsController::currentUserId(WatchAdsErrorCallback onError) {
  const auto self = this->self<GoogleAdsController>();
  ProviderContainer* container = &ref().container();
  std::exception_ptr error;
  try {
    const auto now = container->read(userControllerProvider);
    // A known user is returned without waiting. A value that comes along with an error is passed
    // over, and the provider's future decides.
    if (const auto* user = now.valueOrNull(); user && !now.hasError()) co_return user->id;
    const UserModel user = co_await readFuture(*container, userControllerProvider);
    logger().info("user.id: " + QString::number(user.id));
    co_return user.id;
  } catch (...) {
    error = std::current_exception();
  }
  logger().warning("Unable to resolve user id for rewarded ad SSV.", error);
  if (mounted()) fail(exceptionText(error), WatchAdsError::unavailable, onError);
  // By now the failure has been reported if the controller is still mounted, so callers simply
  // stop on an empty result.
  co_return std::nullopt;
}

void GoogleAdsController::showLoadedAd(GoogleAdRewardCallback onReward) {
  if (!loadedAd_ || !state().isAdLoaded) {
    logger().debug(QStringLiteral("Rewarded interstitial ad is not ready. State: ") +
                   (state().isAdLoaded ? "true" : "false"));
    return;
  }
  // Weak, so that the callback does not keep the ad alive; onReward has to expect a null ad.
  std::weak_ptr<ads::RewardedInterstitialAd> shown = loadedAd_;
  std::weak_ptr<GoogleAdsController> weak = this->self<GoogleAdsController>();
  loadedAd_->show([shown, weak, onReward](const ads::RewardItem& reward) {
    if (onReward) {
      onReward(shown.lock(), reward);
    } else if (auto s = weak.lock()) {
      s->logger().debug("User earned reward: " + QString::number(reward.amount) + " " + reward.type);
    }
  });
}

void GoogleAdsController::discardLoadedAd(bool clearPendingCallbacks) {
  ++requestNumber_;
  if (loadedAd_) loadedAd_->dispose();
  loadedAd_.reset();
  loadedForUser_.reset();
  const auto now = state();
  // Also ends a running load's isLoading, since the outdated load leaves without touching the
  // state. The last error text is kept.
  setState(WatchAdsState{false, false, now.error});
  if (clearPendingCallbacks) {
    pendingReward_ = nullptr;
    pendingError_ = nullptr;
  }
}

const NotifierProvider<GoogleAdsController> googleAdsControllerProvider("googleAdsControllerProvider");

const Provider<QString> googleAdsTestDeviceIdProvider("googleAdsTestDeviceIdProvider",
                                                      [](Ref) { return QString(); });

}  // namespace zorva
