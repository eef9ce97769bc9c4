/*
 * Gives a prize its two texts, one for the overlay and a short one for the wheel, by choosing a
 * translation from the gift type. The amount matters for coins and is ignored for the other types.
 * Neither switch has a default branch, so a compiler can warn when a gift type has no case.
 */
#include "feature/lucky_wheel/data/models/lottery_reward_model.h"

#include "gen/translations.h"

namespace zorva {

QString LotteryRewardModel::toString() const {
  return "LotteryRewardModel(giftType: " + enumText(giftType) +
         ", coinAmount: " + (coinAmount ? QString::number(*coinAmount) : QStringLiteral("null")) + ")";
}

json::OrderedJson LotteryRewardModel::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["giftType"] = json::str(wireName(giftType));
  if (coinAmount) o["coinAmount"] = *coinAmount;
  return o;
}

QString LotteryRewardModel::rewardLabel(const Translations& t) const {
  const auto& texts = t.pages().luckyWheel().lotteryReward();
  switch (giftType) {
    case LotteryGiftType::coin:
      return "+" + QString::number(coinAmount.value_or(0));
    case LotteryGiftType::premiumY1:
      return texts.premiumY1();
    case LotteryGiftType::premiumY2:
      return texts.premiumY2();
    case LotteryGiftType::proY2:
      return texts.proY2();
    case LotteryGiftType::lotteryD3:
      return texts.lotteryD3();
    case LotteryGiftType::lotteryD7:
      return texts.lotteryD7();
    case LotteryGiftType::lotteryM1:
      return texts.lotteryM1();
  }
  // Reached only for a value without a case above; the label is then empty.
  return {};
}

QString LotteryRewardModel::wheelLabel(const Translations& t) const {
  const auto& texts = t.pages().luckyWheel().duration();
  switch (giftType) {
    case LotteryGiftType::coin: {
      // -1 is not among the amounts tested below, so a coin prize without an amount takes the
      // random label. An amount of 4 ends there too, while 5 gives coinPrefix(5).
      const std::int64_t a = coinAmount.value_or(-1);
      if (a == 1 || a == 2 || a == 3 || a == 5 || a == 10) return texts.coinPrefix(a);
      return texts.random();
    }
    case LotteryGiftType::premiumY1:
      return texts.svipYear1();
    // Both types share one duration label on the wheel, while rewardLabel tells them apart.
    case LotteryGiftType::premiumY2:
    case LotteryGiftType::proY2:
      return texts.svipYear2();
    case LotteryGiftType::lotteryD3:
      return texts.basicDay3();
    case LotteryGiftType::lotteryD7:
      return texts.basicDay7();
    case LotteryGiftType::lotteryM1:
      return texts.basicMonth1();
  }
  return {};
}

}  // namespace zorva
