/*
 * Shows the prize of one draw, taking its form from the gift type: a coin picture for coins, a
 * membership card for the rest. Two static mappings choose the artwork, and the model supplies the
 * label below it. The reward is stored once and read again whenever the base view rebuilds the
 * content.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"
#include "gen/translations.h"

namespace zorva {

GiftWinOverlay::GiftWinOverlay(ProviderContainer& container, LotteryRewardModel reward, QWidget* parent)
    : RewardOverlayView(container, parent), reward_(std::move(reward)) {
  setObjectName("gift_win_overlay");
  // reward_ has to be in place before the build is asked for, because makeContent() reads it.
  requestBuild();
}

RewardPicture GiftWinOverlay::coinPicture(std::optional<std::int64_t> amount) {
  // A missing amount counts as 0 and so lands in the default: 5 gives the pile of five, while 4 or
  // no amount gives the single coin.
  switch (amount.value_or(0)) {
    case 2: return RewardPicture::lotteryCoins2;
    case 3: return RewardPicture::lotteryCoins3;
    case 5: return RewardPicture::lotteryCoins5;
    case 10: return RewardPicture::lotteryCoins10;
    default: return RewardPicture::lotteryCoin;
  }
}

// The default also takes coin and any type without a case of its own, so a newly added gift type
// shows the premium card until it is listed here.
QeltVipCardType GiftWinOverlay::membershipCard(LotteryGiftType type) {
  switch (type) {
    case LotteryGiftType::lotteryD3:
    case LotteryGiftType::lotteryD7:
    case LotteryGiftType::lotteryM1: return QeltVipCardType::std;
    case LotteryGiftType::proY2: return QeltVipCardType::pro;
    default: return QeltVipCardType::premium;
  }
}

QWidget* GiftWinOverlay::makeContent(const Translations& t) {
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const auto& text = textOf(this);
  const QColor white(Qt::white);
  column->addWidget(
      new RewardOverlayTitle(t.pages().luckyWheel().reward().congrats(), text.heading3.font(), content));
  // Coins are ruled out first, since membershipCard() would answer with a premium card for them
  // too.
  if (reward_.giftType == LotteryGiftType::coin) {
    auto* picture = new RewardPictureView(coinPicture(reward_.coinAmount), QSizeF(180, 180), content);
    column->addWidget(picture, 0, Qt::AlignHCenter);
  } else {
    auto* card = new QeltVipCard(membershipCard(reward_.giftType), content);
    card->setObjectName("gift_win_overlay.card");
    column->addWidget(card, 0, Qt::AlignHCenter);
  }
  // A coin prize without an amount reads "+0" (rewardLabel), never "+null".
  auto* label = rewardText(reward_.rewardLabel(t), text.heading1.withWeight(700), white, content, Qt::AlignCenter);
  label->setObjectName("gift_win_overlay.label");
  column->addWidget(label);
  return content;
}

}  // namespace zorva
