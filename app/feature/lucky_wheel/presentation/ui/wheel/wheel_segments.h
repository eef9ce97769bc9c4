#pragma once
// The twelve fixed prizes of the wheel, clockwise from 12 o'clock on the
// unrotated disc, and where the disc must stop for a prize.
#include <array>

#include "core/asset/asset_refs.h"
#include "feature/lucky_wheel/data/models/lottery_reward_model.h"

namespace zorva {

inline constexpr int kWheelSegmentCount = 12;
extern const std::array<LotteryRewardModel, kWheelSegmentCount> wheelSegments;

// 1, 2, 3, 5 and 10 coins have segments of their own.
bool isFixedCoinAmount(std::optional<std::int64_t> amount);
// The segment a prize lands on: its fixed coin amount, else the random-coin
// segment for coins, else the first segment of its gift type, else 0.
int selectedGiftIndex(const LotteryRewardModel& prize);
// The clockwise turn (radians) after which the pointer stands on the middle
// of the prize's segment k: turns × 2π + ((11 − k) mod 12) × π/6 + π/12.
double rotationAngle(const LotteryRewardModel& prize, int turns);
SvgGenImage giftIcon(const LotteryRewardModel& prize);

}  // namespace zorva
