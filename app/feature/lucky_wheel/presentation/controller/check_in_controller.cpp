/*
 * Merges the server's check-in summaries with short-lived local corrections into one displayed
 * state. The first summary completes the build and later ones replace the state, each passing
 * through stateOf, which applies the coin hold and the chance floor. Requests take a session stamp
 * before they are sent and drop an answer that belongs to an earlier session. After a successful
 * draw the coin hold lasts until startAnimation releases it.
 */
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"

#include "core/error/app_failures.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/session_stamp.h"
#include "core/toast/toasts.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_reminder_skip.h"
#include "gen/translations.h"
#include "platform/async/completer.h"

namespace zorva {
namespace {

// Ends a build that is disposed before its first summary arrives.
struct CheckInBuildGone : std::runtime_error {
  CheckInBuildGone() : std::runtime_error("the check-in controller was rebuilt") {}
};

}  // namespace

// State of one build, shared by its stream handlers and its dispose callback. The flag
// firstDelivered makes sure `first` is completed once only, and `gone` silences handlers of a
// build that has been replaced.
struct CheckInController::Run {
  Completer<CheckInState> first;
  bool firstDelivered = false;
  bool gone = false;
  Subscription subscription;
};

QCoro::Task<CheckInState> CheckInController::build() {
  auto run = std::make_shared<Run>();
  ref().onDispose([run] {
    run->gone = true;
    run->subscription.cancel();
    // Without this the coroutine waiting on `first` would never resume, since the cancelled
    // subscription delivers nothing more.
    if (!run->firstDelivered) run->first.completeError(CheckInBuildGone());
  });
  // Every sign-in and sign-out starts over: the previous account's wheel is
  // not shown, nor merged into the next one's, while that one loads.
  ref().watch(authNotifierProvider);
  const int session = ref().read(authNotifierProvider.notifier())->authSessionRevision();
  // A rebuild within the same session keeps the hold and the chance floor; only a changed revision
  // resets them. The initial -1 is meant to differ from a real revision, so the first build starts
  // from a clean state.
  if (session != builtForSession_) {
    setState(AsyncValue<CheckInState>::loading());
    holdDisplayedCoins_ = false;
    watchAdOptimisticTotal_.reset();
  }
  builtForSession_ = session;
  auto service = ref().watch(checkInInfoServiceProvider);
  std::weak_ptr<CheckInController> weak = this->self<CheckInController>();
  run->subscription = service->watchCheckInSummary().listen(
      [run, weak](const CheckInModel& m) {
        auto s = weak.lock();
        if (!s || run->gone) return;
        auto next = s->stateOf(m, s->current());
        // The first summary becomes the result of build(); later ones have no build to complete
        // and are set directly.
        if (!run->firstDelivered) {
          run->firstDelivered = true;
          run->first.complete(std::move(next));
        } else {
          s->replace(std::move(next));
        }
      },
      [run, weak](std::exception_ptr e) {
        // The stream error changes no state. Before the first summary the build simply goes on
        // waiting.
        auto s = weak.lock();
        if (!s || run->gone) return;
        s->logger().warning("Background watchCheckInSummary failed: ",
                            std::shared_ptr<const Failure>(
                                std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(e))));
      });
  auto first = run->first;
  co_return co_await first.wait();
}

std::optional<CheckInState> CheckInController::current() const {
  const auto s = state();
  if (const auto* v = s.valueOrNull()) return *v;
  return std::nullopt;
}

void CheckInController::replace(CheckInState next) {
  setState(AsyncValue<CheckInState>::data(std::move(next)));
}

CheckInState CheckInController::stateOf(const CheckInModel& m, const std::optional<CheckInState>& prev) {
  clearWatchAdOptimismIfConfirmed(m);
  CheckInState s;
  // A hold needs an earlier state to copy from; without one the server's coins are shown.
  const bool held = holdDisplayedCoins_ && prev;
  s.displayedCoinBalance = held ? prev->displayedCoinBalance : m.latestCoinBalance;
  // The change id is held together with the coins it belongs to, but a missing earlier id gives
  // way to the server's.
  s.coinMembershipBalanceChangeId = held && prev->coinMembershipBalanceChangeId
                                        ? prev->coinMembershipBalanceChangeId
                                        : m.coinMembershipBalanceChangeId;
  s.tempLotteryBalance = resolvedTempLotteryBalance(m);
  s.currentConsecutiveDays = m.currentConsecutiveDays;
  s.maxConsecutiveDays = m.maxConsecutiveDays;
  s.beatPercent = m.beatPercent;
  s.latestCoinBalance = m.latestCoinBalance;
  s.balance = m.balance;
  s.remainWatchAdsCount = m.availableWatchOpportunities;
  s.nextWatchAdsRecoveryAt = m.nextRecoveryAt;
  s.isAnimating = false;
  return s;
}

// The floor applies to the sum of both chance counts, so a chance moving between them is not
// counted twice. With a floor of 6, a summary of 2 temporary and 3 regular chances gives 6 - 3 = 3
// temporary ones; a summary of 3 and 3 reaches the floor and is taken as it is.
std::int64_t CheckInController::resolvedTempLotteryBalance(const CheckInModel& m) const {
  if (!watchAdOptimisticTotal_ || m.tempLotteryBalance + m.balance >= *watchAdOptimisticTotal_)
    return m.tempLotteryBalance;
  return *watchAdOptimisticTotal_ - m.balance;
}

// Once the server's sum has reached the floor it must go, or a later draw that lowers the sum
// would be hidden.
void CheckInController::clearWatchAdOptimismIfConfirmed(const CheckInModel& m) {
  if (watchAdOptimisticTotal_ && m.tempLotteryBalance + m.balance >= *watchAdOptimisticTotal_)
    watchAdOptimisticTotal_.reset();
}

QCoro::Task<std::optional<CheckInModel>> CheckInController::checkIn(bool notifyOnFailure) {
  // Holds the controller alive across the await, as its members are used afterwards. The container
  // is fetched before the await for the code that follows it.
  const auto self = this->self<CheckInController>();
  ProviderContainer* container = &ref().container();
  auto service = ref().read(checkInInfoServiceProvider);
  // An answer for the previous account changes nothing of the next one's wheel.
  const SessionStamp session = SessionStamp::of(*container);
  const int stamp = session.take();
  // Set before the request, because a summary with the new balance may arrive while it is running
  // and would move the coins too early. Each exit without a reward to animate releases it again.
  holdDisplayedCoins_ = true;
  const auto result = co_await service->checkIn();
  if (!session.isCurrent(stamp)) {
    holdDisplayedCoins_ = false;
    co_return std::nullopt;
  }
  const auto t = container->read(translationsProvider);
  if (result.isError()) {
    holdDisplayedCoins_ = false;
    if (notifyOnFailure) showErrorToastNoContext(t->pages().luckyWheel().error().checkInFailed());
    co_return std::nullopt;
  }
  const CheckInModel& m = result.value();
  // The stored days may now include today, so the calendar has to load them again.
  container->invalidate(checkInHistoryControllerProvider);
  startSkippingTodayCheckInReminder(*container, *t, logger());
  // Nothing was performed, so no flight will release the coins. The display catches up here: 100
  // shown with a latest balance of 120 becomes 120 at once.
  if (!m.checkinPerformed) {
    holdDisplayedCoins_ = false;
    if (auto now = current(); now && mounted()) {
      now->displayedCoinBalance = now->latestCoinBalance;
      replace(*now);
    }
  }
  co_return m;
}

QCoro::Task<std::optional<LotteryRewardModel>> CheckInController::lottery() {
  const auto self = this->self<CheckInController>();
  const auto before = current();
  // Checked before the hold is set, so this exit has nothing to undo.
  if (!before || before->totalLotteryBalance() < 1) co_return std::nullopt;
  ProviderContainer* container = &ref().container();
  auto service = ref().read(checkInInfoServiceProvider);
  const SessionStamp session = SessionStamp::of(*container);
  const int stamp = session.take();
  holdDisplayedCoins_ = true;
  const auto result = co_await service->lottery();
  if (!session.isCurrent(stamp)) {
    holdDisplayedCoins_ = false;
    co_return std::nullopt;
  }
  const auto t = container->read(translationsProvider);
  if (result.isError()) {
    holdDisplayedCoins_ = false;
    showFailureToast(result.failure(), *t);
    co_return std::nullopt;
  }
  const CheckInModel& m = result.value();
  // The answer already counts the spent chance. A floor left from an ad would add it back: with a
  // floor of 6 and 5 chances left, the next summary would show 6.
  watchAdOptimisticTotal_.reset();
  if (m.lotteryRewards.empty()) {
    holdDisplayedCoins_ = false;
    co_return std::nullopt;
  }
  const auto prize = LotteryRewardModel::fromDto(m.lotteryRewards.back());
  if (auto now = current(); now && mounted()) {
    // Chances and the latest balance change at once, while displayedCoinBalance is left alone for
    // startAnimation to update.
    now->tempLotteryBalance = m.tempLotteryBalance;
    now->latestCoinBalance = m.latestCoinBalance;
    now->balance = m.balance;
    now->coinMembershipBalanceChangeId = m.coinMembershipBalanceChangeId;
    replace(*now);
  }
  // The hold stays: the card keeps the old coins until the prize's flight.
  co_return prize;
}

QCoro::Task<std::int64_t> CheckInController::watchVideo() {
  const auto self = this->self<CheckInController>();
  auto before = current();
  if (!before) co_return 0;
  Clock* clock = ref().read(networkClockProvider);
  // A call during a running sync, or when no ad may be watched, changes nothing and returns the
  // present count.
  if (isSyncingWatchAd_ || !before->canWatchAdsAt(clock->now())) co_return before->tempLotteryBalance;
  const std::int64_t t = before->tempLotteryBalance;
  const std::int64_t b = before->balance;
  const std::int64_t r = before->remainWatchAdsCount;
  isSyncingWatchAd_ = true;
  // With 2 temporary and 3 regular chances the floor becomes 6 and the temporary count shows 3.
  // The floor is set before the request so that a summary arriving meanwhile cannot take the new
  // chance away.
  watchAdOptimisticTotal_ = t + b + 1;
  before->tempLotteryBalance = t + 1;
  // Stays at 0 instead of turning negative.
  before->remainWatchAdsCount = r > 0 ? r - 1 : r;
  replace(*before);

  auto service = ref().read(checkInInfoServiceProvider);
  const SessionStamp session = SessionStamp::of(ref().container());
  const int stamp = session.take();
  // An exception is kept until the syncing flag is cleared and then rethrown. If the flag stayed
  // set, later calls would all return early.
  std::exception_ptr thrown;
  try {
    const auto result = co_await service->checkIn();
    if (!session.isCurrent(stamp)) {
      // The optimistic chance was the previous account's.
      watchAdOptimisticTotal_.reset();
    } else if (result.isSuccess()) {
      const CheckInModel& m = result.value();
      clearWatchAdOptimismIfConfirmed(m);
      if (auto now = current(); now && mounted()) {
        now->currentConsecutiveDays = m.currentConsecutiveDays;
        now->maxConsecutiveDays = m.maxConsecutiveDays;
        now->beatPercent = m.beatPercent;
        now->latestCoinBalance = m.latestCoinBalance;
        now->balance = m.balance;
        // The answer may lag behind the granted chance, so it goes through the floor like a
        // summary does.
        now->tempLotteryBalance = resolvedTempLotteryBalance(m);
        now->displayedCoinBalance = m.latestCoinBalance;
        now->remainWatchAdsCount = m.availableWatchOpportunities;
        now->nextWatchAdsRecoveryAt = m.nextRecoveryAt;
        now->coinMembershipBalanceChangeId = m.coinMembershipBalanceChangeId;
        replace(*now);
      }
    } else {
      // No toast and no rollback: the added chance and its floor stay until a summary reaches the
      // floor.
      logger().warning("Failed to sync watch ad status: " + result.failure().toString());
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  isSyncingWatchAd_ = false;
  if (thrown) std::rethrow_exception(thrown);
  co_return t + 1;
}

// A local addition without a floor, so the next summary can overwrite it.
void CheckInController::inviteFriend() {
  if (auto now = current()) {
    now->tempLotteryBalance += 1;
    replace(*now);
  }
}

// Sets the flag only; unlike startAnimation it leaves the held coins as they are.
void CheckInController::markAnimating() {
  if (auto now = current()) {
    now->isAnimating = true;
    replace(*now);
  }
}

// Releases the hold, so the display jumps to the latest balance now and later summaries reach it
// directly.
void CheckInController::startAnimation() {
  holdDisplayedCoins_ = false;
  if (auto now = current()) {
    now->displayedCoinBalance = now->latestCoinBalance;
    now->isAnimating = true;
    replace(*now);
  }
}

void CheckInController::endAnimation() {
  if (auto now = current()) {
    now->isAnimating = false;
    replace(*now);
  }
}

const AsyncNotifierProvider<CheckInController> checkInControllerProvider("checkInControllerProvider",
                                                                         Lifetime::autoDispose);

}  // namespace zorva
