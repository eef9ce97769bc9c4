#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"

namespace zorva {

class Translations;

// One prize as the wheel and the prize overlay show it.
struct LotteryRewardModel {
  LotteryGiftType giftType = LotteryGiftType::coin;
  std::optional<std::int64_t> coinAmount;

  bool operator==(const LotteryRewardModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static LotteryRewardModel fromDto(const LotteryRewardDto& dto) { return {dto.giftType, dto.coinAmount}; }

  // The prize overlay's label: "+5" for coins (a coin prize without an
  // amount counts as 0), else the membership's name.
  QString rewardLabel(const Translations& t) const;
  // The short label on a wheel segment: "x5" for 1, 2, 3, 5 or 10 coins,
  // "Rand." for other amounts, else the membership's duration.
  QString wheelLabel(const Translations& t) const;
};

}  // namespace zorva
