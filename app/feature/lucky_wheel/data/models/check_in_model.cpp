/*
 * Carries the check-in summary between the backend's answer and the stored row. fromDto fills a
 * model from an answer, toCompanion turns it into a row write, and fromCheckIn rebuilds a model
 * from the row. The conversions copy field by field, so a new field has to be added to each of
 * them by hand, or it silently keeps its default.
 */
#include "feature/lucky_wheel/data/models/check_in_model.h"

#include <QStringList>

namespace zorva {

QString CheckInModel::toString() const {
  QStringList rewards;
  for (const auto& r : lotteryRewards) rewards << r.toString();
  return "CheckInModel(beatPercent: " + beatPercent +
         ", currentConsecutiveDays: " + QString::number(currentConsecutiveDays) +
         ", latestCoinBalance: " + QString::number(latestCoinBalance) +
         ", maxConsecutiveDays: " + QString::number(maxConsecutiveDays) +
         ", tempLotteryBalance: " + QString::number(tempLotteryBalance) +
         ", checkinPerformed: " + (checkinPerformed ? "true" : "false") + ", lotteryRewards: [" +
         rewards.join(", ") + "], balance: " + QString::number(balance) +
         ", availableWatchOpportunities: " + QString::number(availableWatchOpportunities) +
         ", coinMembershipBalanceChangeId: " +
         (coinMembershipBalanceChangeId ? QString::number(*coinMembershipBalanceChangeId)
                                        : QStringLiteral("null")) +
         ", nextRecoveryAt: " + (nextRecoveryAt ? json::isoString(*nextRecoveryAt) : QStringLiteral("null")) +
         ")";
}

json::OrderedJson CheckInModel::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["beatPercent"] = json::str(beatPercent);
  o["currentConsecutiveDays"] = currentConsecutiveDays;
  o["latestCoinBalance"] = latestCoinBalance;
  o["maxConsecutiveDays"] = maxConsecutiveDays;
  o["tempLotteryBalance"] = tempLotteryBalance;
  o["checkinPerformed"] = checkinPerformed;
  json::OrderedJson rewards = json::OrderedJson::array();
  // The rewards are still the DTO type, so their own toJson decides the shape, including the
  // dropped key for an absent amount.
  for (const auto& r : lotteryRewards) rewards.push_back(r.toJson());
  o["lotteryRewards"] = rewards;
  o["balance"] = balance;
  o["availableWatchOpportunities"] = availableWatchOpportunities;
  // The optional keys come last and are left out when empty, while toString prints null for them.
  if (coinMembershipBalanceChangeId) o["coinMembershipBalanceChangeId"] = *coinMembershipBalanceChangeId;
  if (nextRecoveryAt) o["nextRecoveryAt"] = json::str(json::isoString(*nextRecoveryAt));
  return o;
}

// Leaves out deviceId, giftMembershipBalanceChangeId, localDate, tzid and userId, so the model
// alone cannot tell whose summary it is or for which day.
CheckInModel CheckInModel::fromDto(const CheckInSummaryDto& dto) {
  CheckInModel m;
  m.beatPercent = dto.beatPercent;
  m.currentConsecutiveDays = dto.currentConsecutiveDays;
  m.latestCoinBalance = dto.latestCoinBalance;
  m.maxConsecutiveDays = dto.maxConsecutiveDays;
  m.tempLotteryBalance = dto.tempLotteryBalance;
  m.checkinPerformed = dto.checkinPerformed;
  m.lotteryRewards = dto.lotteryRewards;
  m.balance = dto.balance;
  m.availableWatchOpportunities = dto.availableWatchOpportunities;
  m.coinMembershipBalanceChangeId = dto.coinMembershipBalanceChangeId;
  m.nextRecoveryAt = dto.nextRecoveryAt;
  return m;
}

// A summary with checkinPerformed true does not equal its copy read back from the row, because
// operator== also compares the fields the row lacks.
CheckInModel CheckInModel::fromCheckIn(const db::CheckIn& row) {
  CheckInModel m;
  m.beatPercent = QString::fromStdString(row.beatPercent);
  m.currentConsecutiveDays = row.currentConsecutiveDays;
  m.latestCoinBalance = row.latestCoinBalance;
  m.maxConsecutiveDays = row.maxConsecutiveDays;
  m.tempLotteryBalance = row.tempLotteryBalance;
  m.balance = row.balance;
  m.availableWatchOpportunities = row.availableWatchOpportunities;
  m.nextRecoveryAt = row.nextRecoveryAt;
  return m;
}

db::CheckInsCompanion CheckInModel::toCompanion(const QDateTime& now) const {
  db::CheckInsCompanion c;
  // The fixed id makes each companion name the same row, so saves meet in one row instead of
  // adding up.
  c.id = std::int64_t{1};
  c.beatPercent = beatPercent.toStdString();
  c.currentConsecutiveDays = currentConsecutiveDays;
  c.latestCoinBalance = latestCoinBalance;
  c.maxConsecutiveDays = maxConsecutiveDays;
  c.tempLotteryBalance = tempLotteryBalance;
  c.balance = balance;
  c.availableWatchOpportunities = availableWatchOpportunities;
  // Assigned without a test, unlike the optional key in toJson: an empty value has to overwrite an
  // older recovery time, which would otherwise stay in the row.
  c.nextRecoveryAt = nextRecoveryAt;
  c.updatedAt = now;
  return c;
}

}  // namespace zorva
