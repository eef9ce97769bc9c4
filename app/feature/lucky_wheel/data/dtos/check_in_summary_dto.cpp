/*
 * Maps the check-in summary and its rewards between JSON and typed values, and prints both as
 * text. The summary reads its own keys and hands each list element to LotteryRewardDto::fromJson,
 * whose failure also ends the summary's read. An optional value that is absent has two forms:
 * writing leaves its key out, while toString prints null.
 */
#include "feature/lucky_wheel/data/dtos/check_in_summary_dto.h"

#include <QStringList>

namespace zorva {
namespace {

// An absent number has to read as the word null, so that it can be told from a real 0.
QString optNumber(const std::optional<std::int64_t>& v) {
  return v ? QString::number(*v) : QStringLiteral("null");
}

}  // namespace

QString LotteryRewardDto::toString() const {
  return "LotteryRewardDto(coinAmount: " + optNumber(coinAmount) + ", giftType: " + enumText(giftType) + ")";
}

LotteryRewardDto LotteryRewardDto::fromJson(const json::Json& j) {
  json::requireObject(j, "lottery reward");
  LotteryRewardDto d;
  // Only the amount may be absent. A coin reward without one passes here, and LotteryRewardModel
  // decides how to label it.
  d.coinAmount = json::optTruncatedInt(j, "coinAmount");
  d.giftType = json::requireEnum<LotteryGiftType>(j, "giftType");
  return d;
}

json::OrderedJson LotteryRewardDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  // Tests presence, not value: an amount of 0 is written as 0, and only an empty optional drops
  // the key.
  if (coinAmount) o["coinAmount"] = *coinAmount;
  o["giftType"] = json::str(wireName(giftType));
  return o;
}

QString CheckInSummaryDto::toString() const {
  QStringList rewards;
  for (const auto& r : lotteryRewards) rewards << r.toString();
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  return "CheckInSummaryDto(beatPercent: " + beatPercent + ", checkinPerformed: " + b(checkinPerformed) +
         ", coinMembershipBalanceChangeId: " + optNumber(coinMembershipBalanceChangeId) +
         ", currentConsecutiveDays: " + QString::number(currentConsecutiveDays) +
         ", deviceId: " + QString::number(deviceId) +
         ", giftMembershipBalanceChangeId: " + optNumber(giftMembershipBalanceChangeId) +
         ", latestCoinBalance: " + QString::number(latestCoinBalance) +
         ", localDate: " + json::isoString(localDate) + ", lotteryRewards: [" + rewards.join(", ") +
         "], maxConsecutiveDays: " + QString::number(maxConsecutiveDays) +
         ", tempLotteryBalance: " + QString::number(tempLotteryBalance) + ", tzid: " + tzid +
         ", userId: " + QString::number(userId) + ", balance: " + QString::number(balance) +
         ", availableWatchOpportunities: " + QString::number(availableWatchOpportunities) +
         ", nextRecoveryAt: " + (nextRecoveryAt ? json::isoString(*nextRecoveryAt) : QStringLiteral("null")) +
         ")";
}

CheckInSummaryDto CheckInSummaryDto::fromJson(const json::Json& j) {
  json::requireObject(j, "check-in summary");
  CheckInSummaryDto d;
  d.beatPercent = json::requireLineText(j, "beatPercent");
  d.checkinPerformed = json::requireBool(j, "checkinPerformed");
  // An absent id stays empty rather than turning into 0, which toJson would write out like a real
  // id.
  d.coinMembershipBalanceChangeId = json::optTruncatedInt(j, "coinMembershipBalanceChangeId");
  d.currentConsecutiveDays = json::requireTruncatedInt(j, "currentConsecutiveDays");
  d.deviceId = json::requireTruncatedInt(j, "deviceId");
  d.giftMembershipBalanceChangeId = json::optTruncatedInt(j, "giftMembershipBalanceChangeId");
  d.latestCoinBalance = json::requireTruncatedInt(j, "latestCoinBalance");
  d.localDate = json::requireDateTime(j, "localDate");
  // The key has to be there even when nothing was won: [] gives an empty vector, a missing key
  // fails.
  const auto& rewards = json::required(j, "lotteryRewards");
  if (!rewards.is_array()) json::fail("lotteryRewards", "not a list");
  // Each element is parsed on its own, but they stand or fall together: with three rewards and a
  // bad second one, the exception drops d and the first reward with it.
  for (const auto& r : rewards) d.lotteryRewards.push_back(LotteryRewardDto::fromJson(r));
  d.maxConsecutiveDays = json::requireTruncatedInt(j, "maxConsecutiveDays");
  d.tempLotteryBalance = json::requireTruncatedInt(j, "tempLotteryBalance");
  d.tzid = json::requireId(j, "tzid");
  d.userId = json::requireTruncatedInt(j, "userId");
  d.balance = json::requireTruncatedInt(j, "balance");
  d.availableWatchOpportunities = json::requireTruncatedInt(j, "availableWatchOpportunities");
  d.nextRecoveryAt = json::optDateTime(j, "nextRecoveryAt");
  return d;
}

json::OrderedJson CheckInSummaryDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["beatPercent"] = json::str(beatPercent);
  o["checkinPerformed"] = checkinPerformed;
  if (coinMembershipBalanceChangeId) o["coinMembershipBalanceChangeId"] = *coinMembershipBalanceChangeId;
  o["currentConsecutiveDays"] = currentConsecutiveDays;
  o["deviceId"] = deviceId;
  if (giftMembershipBalanceChangeId) o["giftMembershipBalanceChangeId"] = *giftMembershipBalanceChangeId;
  o["latestCoinBalance"] = latestCoinBalance;
  o["localDate"] = json::str(json::isoString(localDate));
  json::OrderedJson rewards = json::OrderedJson::array();
  for (const auto& r : lotteryRewards) rewards.push_back(r.toJson());
  // Assigned even when there are no rewards, because fromJson requires the key; the empty list
  // goes out as [].
  o["lotteryRewards"] = rewards;
  o["maxConsecutiveDays"] = maxConsecutiveDays;
  o["tempLotteryBalance"] = tempLotteryBalance;
  o["tzid"] = json::str(tzid);
  o["userId"] = userId;
  o["balance"] = balance;
  o["availableWatchOpportunities"] = availableWatchOpportunities;
  if (nextRecoveryAt) o["nextRecoveryAt"] = json::str(json::isoString(*nextRecoveryAt));
  return o;
}

}  // namespace zorva
