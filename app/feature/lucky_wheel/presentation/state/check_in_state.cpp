/*
 * Holds the derived answers the rewards views need from a check-in summary, plus a one-line text
 * form of the whole state. The methods are const and read nothing but the fields and their
 * arguments. The watch-ads pair takes the moment to judge as a parameter instead of reading a
 * clock, and canWatchAdsAt builds on isWatchAdsRecoveringAt.
 */
#include "feature/lucky_wheel/presentation/state/check_in_state.h"

#include "core/data/json_fields.h"
#include "gen/translations.h"

namespace zorva {

QString CheckInState::toString() const {
  auto optDate = [](const std::optional<QDateTime>& t) {
    return t ? json::isoString(*t) : QStringLiteral("null");
  };
  return "CheckInState(currentConsecutiveDays: " + QString::number(currentConsecutiveDays) +
         ", maxConsecutiveDays: " + QString::number(maxConsecutiveDays) + ", beatPercent: " + beatPercent +
         ", tempLotteryBalance: " + QString::number(tempLotteryBalance) +
         ", latestCoinBalance: " + QString::number(latestCoinBalance) +
         ", displayedCoinBalance: " + QString::number(displayedCoinBalance) +
         ", balance: " + QString::number(balance) +
         ", remainWatchAdsCount: " + QString::number(remainWatchAdsCount) +
         ", nextWatchAdsRecoveryAt: " + optDate(nextWatchAdsRecoveryAt) +
         ", isAnimating: " + (isAnimating ? "true" : "false") + ", coinMembershipBalanceChangeId: " +
         (coinMembershipBalanceChangeId ? QString::number(*coinMembershipBalanceChangeId)
                                        : QStringLiteral("null")) +
         ")";
}

int CheckInState::continuousRewardCount() const {
  // The higher threshold has to be tested first: a streak of 30 also passes the 7-day test and
  // would otherwise return 1.
  if (currentConsecutiveDays >= 30) return 2;
  if (currentConsecutiveDays >= 7) return 1;
  return 0;
}

bool CheckInState::isWatchAdsRecoveringAt(const QDateTime& t) const {
  // The comparison is strict, so recovery is over at the exact moment stored. With no stored time
  // nothing is recovering.
  return remainWatchAdsCount >= 1 && nextWatchAdsRecoveryAt && *nextWatchAdsRecoveryAt > t;
}

bool CheckInState::canWatchAdsAt(const QDateTime& t) const {
  // With a count of 0 both this and isWatchAdsRecoveringAt are false, so neither is simply the
  // opposite of the other. With 2 left and recovery at 12:00, the answer is false at 11:59 and
  // true at 12:00.
  return remainWatchAdsCount >= 1 && !isWatchAdsRecoveringAt(t);
}

QString CheckInState::beatPercentDisplay(const Translations& t) const {
  // Trimmed on a copy, so the state keeps its own text: "85%" is passed on as "85", and "85" or an
  // empty string goes through unchanged.
  QString p = beatPercent;
  if (p.endsWith('%')) p.chop(1);
  return t.pages().luckyWheel().records().beatPercentDisplay(p);
}

}  // namespace zorva
