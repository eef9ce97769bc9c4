#pragma once
// The reward of the day's check-in: the gift picture and "Coins +n,
// entries +1", n being the coins of the coin entries.
#include <vector>

#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_base.h"

namespace zorva {

class TodayGiftOverlay : public RewardOverlayView {
 public:
  TodayGiftOverlay(ProviderContainer& container, std::vector<LotteryRewardDto> rewards, QWidget* parent = nullptr);
  // The coins of the coin entries; an entry without an amount adds 0.
  static std::int64_t calculateCoinReward(const std::vector<LotteryRewardDto>& rewards);

 protected:
  QWidget* makeContent(const Translations& t) override;

 private:
  std::vector<LotteryRewardDto> rewards_;
};

}  // namespace zorva
