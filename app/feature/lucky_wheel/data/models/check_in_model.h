#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/database/tables/check_in_table.h"
#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"

namespace zorva {

// The check-in summary the lucky wheel shows and the one `check_ins` row
// keeps. The row does not keep checkinPerformed, the rewards and the
// exchange id: a summary read back has false, none and null there.
struct CheckInModel {
  QString beatPercent;
  std::int64_t currentConsecutiveDays = 0;
  std::int64_t latestCoinBalance = 0;
  std::int64_t maxConsecutiveDays = 0;
  std::int64_t tempLotteryBalance = 0;
  bool checkinPerformed = false;
  std::vector<LotteryRewardDto> lotteryRewards;
  std::int64_t balance = 0;
  std::int64_t availableWatchOpportunities = 0;
  std::optional<std::int64_t> coinMembershipBalanceChangeId;
  std::optional<QDateTime> nextRecoveryAt;

  bool operator==(const CheckInModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static CheckInModel fromDto(const CheckInSummaryDto& dto);
  static CheckInModel fromCheckIn(const db::CheckIn& row);
  // Row 1's summary columns with updated_at = now; next_recovery_at written
  // also when null; check_in_dates and created_at left out.
  db::CheckInsCompanion toCompanion(const QDateTime& now) const;
};

}  // namespace zorva
