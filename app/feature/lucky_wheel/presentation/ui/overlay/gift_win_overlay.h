#pragma once
// The prize of a draw: coins as a pile picture with "+amount", a membership
// as its card with its name.
#include "component/row/qelt_vip_card.h"
#include "feature/lucky_wheel/data/models/lottery_reward_model.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_base.h"

namespace zorva {

class GiftWinOverlay : public RewardOverlayView {
 public:
  GiftWinOverlay(ProviderContainer& container, LotteryRewardModel reward, QWidget* parent = nullptr);
  // 2, 3, 5 and 10 coins have piles; every other amount shows one coin.
  static RewardPicture coinPicture(std::optional<std::int64_t> amount);
  static QeltVipCardType membershipCard(LotteryGiftType type);

 protected:
  QWidget* makeContent(const Translations& t) override;

 private:
  LotteryRewardModel reward_;
};

}  // namespace zorva
