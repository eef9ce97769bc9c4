#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace zorva {

class Translations;

// What every rewards view reads of the check-in summary. displayedCoinBalance
// equals latestCoinBalance except while the coin display is held for a
// reward flight.
struct CheckInState {
  std::int64_t currentConsecutiveDays = 0;
  std::int64_t maxConsecutiveDays = 0;
  QString beatPercent;
  std::int64_t tempLotteryBalance = 0;
  std::int64_t latestCoinBalance = 0;
  std::int64_t displayedCoinBalance = 0;
  std::int64_t balance = 0;
  std::int64_t remainWatchAdsCount = 0;
  std::optional<QDateTime> nextWatchAdsRecoveryAt;
  bool isAnimating = false;
  std::optional<std::int64_t> coinMembershipBalanceChangeId;

  bool operator==(const CheckInState&) const = default;
  QString toString() const;

  std::int64_t totalLotteryBalance() const { return tempLotteryBalance + balance; }
  // Streak-reward overlays after a check-in: 0 below 7 days, 1 up to 29, 2 from 30.
  int continuousRewardCount() const;
  bool isWatchAdsRecoveringAt(const QDateTime& t) const;
  bool canWatchAdsAt(const QDateTime& t) const;
  // "Better than 85% of users worldwide", one trailing "%" of beatPercent dropped.
  QString beatPercentDisplay(const Translations& t) const;
};

// One planned check-in reminder: its local notification id and when it fires.
struct CheckInReminderSchedule {
  int id = 0;
  QDateTime time;

  bool operator==(const CheckInReminderSchedule&) const = default;
  QString toString() const;
};

}  // namespace zorva
