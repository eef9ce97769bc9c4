// Rewarded ads: the desktop stand-in fails every attempt as a failed SDK
// start; a scripted SDK drives loading, user binding and sign-out.
#include "core/localization/translations_provider.h"
#include "feature/lucky_wheel/presentation/ads/google_ads_controller.h"
#include "feature/lucky_wheel/presentation/ads/meta_ads_controller.h"
#include "feature/lucky_wheel/presentation/ads/watch_ads_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "support/rewards_test.h"

namespace zorva::test {
namespace {

// Pays the reward synchronously inside show(), once per call, and has no path that withholds it.
// The SDK below keeps a shared pointer to each ad, so a test can still read disposed after the
// controller has let go of it.
class ScriptedAd : public ads::RewardedInterstitialAd {
 public:
  void show(std::function<void(const ads::RewardItem&)> onUserEarnedReward) override {
    ++shown;
    if (onUserEarnedReward) onUserEarnedReward({10, "chance"});
  }
  void dispose() override { disposed = true; }
  int shown = 0;
  bool disposed = false;
};

// An SDK that starts and loads as scripted; a held load waits for release().
class ScriptedMobileAds : public ads::GoogleMobileAds {
 public:
  QCoro::Task<> updateRequestConfiguration(QStringList ids) override {
    configured = ids;
    co_return;
  }
  // The start is counted before the scripted failure is thrown, so failed starts are included in
  // starts. The exception reaches the caller when it awaits the task.
  QCoro::Task<QString> initialize() override {
    ++starts;
    if (startFails) throw ads::AdError("sdk", 1, "scripted start failure");
    co_return QStringLiteral("ready");
  }
  QString rewardedInterstitialAdUnitId() const override { return "unit-1"; }
  QCoro::Task<std::shared_ptr<ads::RewardedInterstitialAd>> loadRewardedInterstitialAd(
      QString, ads::ServerSideVerificationOptions verification) override {
    // The user id and the ad are recorded before any wait, so a test can count loads that are
    // still held. An entry in ads therefore doesn't mean the ad has been delivered.
    verifications.push_back(verification.userId);
    auto ad = std::make_shared<ScriptedAd>();
    ads.push_back(ad);
    if (holdLoads) {
      Completer<bool> gate;
      // A copy goes into the list while this coroutine waits on the local one; release() completes
      // the copy, which works because copies of a Completer share one state.
      gates.push_back(gate);
      co_await gate.wait();
    }
    co_return ad;
  }
  // Lets every held load finish and empties the list. holdLoads stays as it was, so a load started
  // afterwards is held again until the next call.
  void release() {
    for (auto& g : gates) g.complete(true);
    gates.clear();
  }

  int starts = 0;
  bool startFails = false;
  bool holdLoads = false;
  QStringList configured;
  std::vector<QString> verifications;
  std::vector<std::shared_ptr<ScriptedAd>> ads;
  std::vector<Completer<bool>> gates;
};

class UserWithId : public UserController {
 public:
  // Keeps a pointer rather than the number, so each build() reads the id as it is then. The
  // pointed-to id must outlive the controller.
  explicit UserWithId(const std::int64_t* id) : id_(id) {}
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.id = *id_;
    co_return u;
  }

 private:
  const std::int64_t* id_;
};

class RewardedAdsTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    signIn();
  }
  // The overrides must be in place before makeContainer() builds with them, and the sign-in is
  // repeated because the one in SetUp() came before this container. Call it first in a test,
  // before reading any controller.
  void useScriptedSdk() {
    extraOverrides = {
        ads::googleMobileAdsProvider.overrideWithValue(std::static_pointer_cast<ads::GoogleMobileAds>(sdk)),
        userControllerProvider.overrideWith([this] { return std::make_shared<UserWithId>(&userId); }),
    };
    makeContainer();
    signIn();
  }
  std::shared_ptr<GoogleAdsController> google() {
    return container->read(googleAdsControllerProvider.notifier());
  }
  WatchAdsState adState() { return container->read(watchAdsStateProvider); }
  // One attempt through the runner of the network in use.
  void watch() {
    container->read(watchAdsControllerProvider)
        ->loadAndShowAd([this](WatchAdsError e) { errors.push_back(e); }, [this] { ++rewards; });
  }

  std::shared_ptr<ScriptedMobileAds> sdk = std::make_shared<ScriptedMobileAds>();
  // UserWithId reads this during build(), so a new value takes effect only once
  // userControllerProvider is invalidated and built again.
  std::int64_t userId = 7;
  std::vector<WatchAdsError> errors;
  int rewards = 0;
};

TEST_F(RewardedAdsTest, OnTheDesktopEveryAttemptFailsAsAFailedSdkStart) {
  EXPECT_EQ(container->read(watchAdsNetworkProvider), WatchAdsNetwork::google);
  watch();
  ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
  // Comparing the whole list also proves that the error callback ran exactly once for the attempt.
  EXPECT_EQ(errors, std::vector<WatchAdsError>{WatchAdsError::unavailable});
  EXPECT_FALSE(adState().isLoading);
  EXPECT_FALSE(adState().isAdLoaded);
  ASSERT_TRUE(adState().error);
  EXPECT_TRUE(adState().error->contains("not available")) << adState().error->toStdString();
  EXPECT_EQ(logs->count("Google Mobile Ads SDK initialization failed.", LogLevel::warning), 1);
  // The failed start is forgotten: the next attempt starts the SDK again.
  watch();
  ASSERT_TRUE(pumpUntil([&] { return errors.size() == 2; }));
  EXPECT_EQ(logs->count("Google Mobile Ads SDK initialization failed.", LogLevel::warning), 2);
  EXPECT_EQ(rewards, 0);

  const auto t = container->read(translationsProvider);
  EXPECT_EQ(watchAdsErrorMessage(WatchAdsError::unavailable, *t),
            "Ad is unavailable. Please try again later.");
  // These two errors share the text of unavailable, so the user sees one message for all three.
  EXPECT_EQ(watchAdsErrorMessage(WatchAdsError::appIdMissing, *t),
            watchAdsErrorMessage(WatchAdsError::unavailable, *t));
  EXPECT_EQ(watchAdsErrorMessage(WatchAdsError::mediation, *t),
            watchAdsErrorMessage(WatchAdsError::unavailable, *t));
}

TEST_F(RewardedAdsTest, TheMetaRunnerFailsAtThePlacementLookupOnTheDesktop) {
  std::vector<WatchAdsError> metaErrors;
  // Calls the Meta controller directly, because the network in use here is Google and watch()
  // would go there. Nothing is pumped before the checks, so the error callback and the state must
  // both be settled by the time loadAndShowAd() returns.
  container->read(metaAdsControllerProvider.notifier())
      ->loadAndShowAd([&](WatchAdsError e) { metaErrors.push_back(e); }, [] {});
  EXPECT_EQ(metaErrors, std::vector<WatchAdsError>{WatchAdsError::unavailable});
  const auto state = container->read(metaAdsControllerProvider);
  EXPECT_FALSE(state.isLoading);
  ASSERT_TRUE(state.error);
  EXPECT_EQ(*state.error, "Unsupported platform");
  EXPECT_EQ(logs->count("Loading and showing Meta ad", LogLevel::debug), 1);
}

TEST_F(RewardedAdsTest, AnAdIsShownOnlyToTheUserItWasLoadedFor) {
  useScriptedSdk();
  watch();
  ASSERT_TRUE(pumpUntil([&] { return rewards == 1; }));
  EXPECT_EQ(sdk->starts, 1);
  EXPECT_EQ(sdk->configured.size(), 1);
  // The numeric id 7 is passed as the text "7" in the verification options, which binds the ad to
  // that user when it is loaded.
  EXPECT_EQ(sdk->verifications, std::vector<QString>{"7"});
  EXPECT_TRUE(adState().isAdLoaded);

  // The same user: the loaded ad is shown again, nothing new is loaded.
  watch();
  ASSERT_TRUE(pumpUntil([&] { return rewards == 2; }));
  EXPECT_EQ(sdk->ads.size(), 1u);
  // The reward callback is used up once it has run, while the error callback stays registered
  // after a successful show.
  EXPECT_FALSE(google()->hasPendingReward());
  EXPECT_TRUE(google()->hasPendingError());

  // Another user: the ad is discarded and a new one loaded for them.
  userId = 8;
  // Changing userId alone leaves the built user model at 7; invalidating makes the next read run
  // build() again and return 8.
  container->invalidate(userControllerProvider);
  watch();
  ASSERT_TRUE(pumpUntil([&] { return rewards == 3; }));
  EXPECT_EQ(logs->count("Discarding rewarded ad loaded for user 7; current user is 8.", LogLevel::debug), 1);
  EXPECT_TRUE(sdk->ads[0]->disposed);
  // Three attempts gave two loads: one for user 7, shown twice, and one for user 8.
  EXPECT_EQ(sdk->verifications, (std::vector<QString>{"7", "8"}));
  EXPECT_EQ(sdk->starts, 1) << "the SDK starts once";
}

TEST_F(RewardedAdsTest, AnAttemptWhileLoadingOnlyReplacesTheCallbacks) {
  useScriptedSdk();
  // Keeps the first load open, so the second attempt is certain to arrive while loading is still
  // in progress.
  sdk->holdLoads = true;
  int first = 0;
  int second = 0;
  google()->loadAndShowAd({}, [&](auto, const ads::RewardItem&) { ++first; });
  ASSERT_TRUE(pumpUntil([&] { return adState().isLoading; }));
  google()->loadAndShowAd({}, [&](auto, const ads::RewardItem&) { ++second; });
  // Gives a second load time to start if the controller wrongly asked for one; without this the
  // count below could pass too early.
  settle();
  EXPECT_EQ(sdk->verifications.size(), 1u);
  sdk->release();
  ASSERT_TRUE(pumpUntil([&] { return second == 1; }));
  // The one held load pays only the callback registered last: second reaches 1 and first stays at
  // 0.
  EXPECT_EQ(first, 0);
}

TEST_F(RewardedAdsTest, SignOutDropsTheLoadedAdAndTheCallbacks) {
  useScriptedSdk();
  // One attempt fails and the next succeeds in the same container, so sign-out is tested on a
  // controller that has already been through a failed start.
  sdk->startFails = true;
  watch();
  ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
  sdk->startFails = false;
  watch();
  ASSERT_TRUE(pumpUntil([&] { return rewards == 1; }));
  ASSERT_TRUE(adState().isAdLoaded);
  // Taken before sign-out, since the check at the end is relative: the number must have grown, by
  // whatever amount.
  const int requestBefore = google()->requestNumber();
  auth()->setUnauthenticated(std::nullopt);
  settle();
  EXPECT_TRUE(sdk->ads[0]->disposed);
  EXPECT_FALSE(adState().isAdLoaded);
  EXPECT_FALSE(google()->hasPendingReward());
  // An error callback outlives a successful show, so finding none here shows that sign-out cleared
  // it. The reward callback would be gone already after the payout.
  EXPECT_FALSE(google()->hasPendingError());
  EXPECT_GT(google()->requestNumber(), requestBefore);
}

}  // namespace
}  // namespace zorva::test
