/*
 * Holds the fixed prize table and turns a drawn prize into a segment index, a resting angle and an
 * icon. rotationAngle() relies on selectedGiftIndex(), which searches the table, and both the
 * search and the icon choice use isFixedCoinAmount() to tell fixed from random coins.
 */
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_segments.h"

#include <numbers>

#include "gen/assets.gen.h"

namespace zorva {

namespace {
LotteryRewardModel coinPrize(std::int64_t amount) { return {LotteryGiftType::coin, amount}; }
LotteryRewardModel membershipPrize(LotteryGiftType type) { return {type, std::nullopt}; }
}  // namespace

// Position is meaning here: entry k covers 30k° to 30k + 30° clockwise, so reordering moves the
// icons and stop angles together, and the painter's labels must follow the same order.
const std::array<LotteryRewardModel, kWheelSegmentCount> wheelSegments{
    coinPrize(10),
    membershipPrize(LotteryGiftType::premiumY1),
    coinPrize(5),
    membershipPrize(LotteryGiftType::lotteryD7),
    coinPrize(3),
    membershipPrize(LotteryGiftType::proY2),
    coinPrize(2),
    membershipPrize(LotteryGiftType::lotteryM1),
    coinPrize(1),
    membershipPrize(LotteryGiftType::premiumY2),
    coinPrize(8),  // the random-coin segment
    membershipPrize(LotteryGiftType::lotteryD3),
};

// 8 must stay out of this list: its absence is what marks the table's 8-coin entry as the random
// one.
bool isFixedCoinAmount(std::optional<std::int64_t> amount) {
  if (!amount) return false;
  switch (*amount) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 10: return true;
    default: return false;
  }
}

// 5 coins give index 2, while 7 coins or a missing amount give 10.
int selectedGiftIndex(const LotteryRewardModel& prize) {
  if (prize.giftType == LotteryGiftType::coin) {
    if (isFixedCoinAmount(prize.coinAmount)) {
      for (int i = 0; i < kWheelSegmentCount; ++i)
        if (wheelSegments[i].giftType == LotteryGiftType::coin && wheelSegments[i].coinAmount == prize.coinAmount)
          return i;
    }
    for (int i = 0; i < kWheelSegmentCount; ++i)
      if (wheelSegments[i].giftType == LotteryGiftType::coin && !isFixedCoinAmount(wheelSegments[i].coinAmount))
        return i;
    return 0;
  }
  for (int i = 0; i < kWheelSegmentCount; ++i)
    if (wheelSegments[i].giftType == prize.giftType) return i;
  return 0;
}

double rotationAngle(const LotteryRewardModel& prize, int turns) {
  const int k = selectedGiftIndex(prize);
  // For k = 2 there are 9 steps, so the rest angle is 270° + 15° = 285°. That segment's middle
  // lies at 75°, and 75° + 285° brings it to the top.
  const int steps = ((11 - k) % 12 + 12) % 12;
  return turns * 2 * std::numbers::pi + steps * std::numbers::pi / 6 + std::numbers::pi / 12;
}

SvgGenImage giftIcon(const LotteryRewardModel& prize) {
  switch (prize.giftType) {
    case LotteryGiftType::coin:
      return isFixedCoinAmount(prize.coinAmount) ? assets::svg::coin : assets::svg::coinRandom;
    case LotteryGiftType::premiumY1:
    case LotteryGiftType::premiumY2: return assets::svg::lotteryPrem;
    case LotteryGiftType::proY2: return assets::svg::lotteryPro;
    case LotteryGiftType::lotteryD3:
    case LotteryGiftType::lotteryD7:
    case LotteryGiftType::lotteryM1: return assets::svg::lotteryStd;
  }
  return assets::svg::coin;
}

}  // namespace zorva
