#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// One reward granted by a check-in or a draw. An unknown or missing gift
// type fails the reward and with it the whole answer.
struct LotteryRewardDto {
  std::optional<std::int64_t> coinAmount;
  LotteryGiftType giftType = LotteryGiftType::coin;

  bool operator==(const LotteryRewardDto&) const = default;
  QString toString() const;
  static LotteryRewardDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

// The answer of a check-in, a draw and the balance request.
struct CheckInSummaryDto {
  QString beatPercent;
  bool checkinPerformed = false;
  std::optional<std::int64_t> coinMembershipBalanceChangeId;
  std::int64_t currentConsecutiveDays = 0;
  std::int64_t deviceId = 0;
  std::optional<std::int64_t> giftMembershipBalanceChangeId;
  std::int64_t latestCoinBalance = 0;
  QDateTime localDate;
  std::vector<LotteryRewardDto> lotteryRewards;
  std::int64_t maxConsecutiveDays = 0;
  std::int64_t tempLotteryBalance = 0;
  QString tzid;
  std::int64_t userId = 0;
  std::int64_t balance = 0;
  std::int64_t availableWatchOpportunities = 0;
  std::optional<QDateTime> nextRecoveryAt;

  bool operator==(const CheckInSummaryDto&) const = default;
  QString toString() const;
  // Throws std::invalid_argument for a missing key, a wrong type or an unknown gift type.
  static CheckInSummaryDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
