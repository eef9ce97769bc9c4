#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/lucky_wheel/data/check_in_info_service.h"
#include "feature/lucky_wheel/data/models/lottery_reward_model.h"
#include "feature/lucky_wheel/presentation/state/check_in_state.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Owner of the check-in state of every rewards view. Adds two corrections to
// what the server reports: the coin display is held after a check-in or a
// draw until the reward's flight starts, and a rewarded ad raises the chances
// at once with a floor that later summaries may not undercut until the
// server's own count has caught up. Errors of the summary stream are logged
// and dropped: once a state exists it stays.
class CheckInController : public AsyncNotifier<CheckInState>, public PresLogger<CheckInController> {
 public:
  QCoro::Task<CheckInState> build() override;

  // The summary, or none on failure (a toast only when notifyOnFailure).
  QCoro::Task<std::optional<CheckInModel>> checkIn(bool notifyOnFailure);
  // The prize (the last reward of the answer), or none: too few chances
  // (nothing sent), a failure (toast) or no reward.
  QCoro::Task<std::optional<LotteryRewardModel>> lottery();
  // After an ad granted its reward: the temporary chance count.
  QCoro::Task<std::int64_t> watchVideo();
  void inviteFriend();
  void markAnimating();
  void startAnimation();
  void endAnimation();

  struct Run;

 private:
  CheckInState stateOf(const CheckInModel& m, const std::optional<CheckInState>& prev);
  std::int64_t resolvedTempLotteryBalance(const CheckInModel& m) const;
  void clearWatchAdOptimismIfConfirmed(const CheckInModel& m);
  std::optional<CheckInState> current() const;
  void replace(CheckInState next);

  bool holdDisplayedCoins_ = false;
  bool isSyncingWatchAd_ = false;
  std::optional<std::int64_t> watchAdOptimisticTotal_;
  int builtForSession_ = -1;
};

extern const AsyncNotifierProvider<CheckInController> checkInControllerProvider;

}  // namespace zorva
