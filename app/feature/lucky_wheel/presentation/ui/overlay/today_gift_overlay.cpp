/*
 * Shows what the day's check-in brought: a fixed gift picture and one sentence with the coin total
 * and the entries. The reward list is moved in at construction and summed afresh for each build;
 * the frame and the closing come from the base view.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"
#include "gen/translations.h"

namespace zorva {

TodayGiftOverlay::TodayGiftOverlay(ProviderContainer& container, std::vector<LotteryRewardDto> rewards,
                                   QWidget* parent)
    : RewardOverlayView(container, parent), rewards_(std::move(rewards)) {
  setObjectName("today_gift_overlay");
  // Last in the constructor, as the content is computed from rewards_.
  requestBuild();
}

// Other gift types are passed over even if they carry an amount. Coins of 3, coins without an
// amount and a membership come to 3 + 0 = 3; an empty list gives 0.
std::int64_t TodayGiftOverlay::calculateCoinReward(const std::vector<LotteryRewardDto>& rewards) {
  std::int64_t sum = 0;
  for (const auto& r : rewards)
    if (r.giftType == LotteryGiftType::coin) sum += r.coinAmount.value_or(0);
  return sum;
}

// The description is made with wrapping on, unlike the labels of the other overlays, because it
// holds a whole sentence.
QWidget* TodayGiftOverlay::makeContent(const Translations& t) {
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const auto& text = textOf(this);
  const auto& reward = t.pages().luckyWheel().reward();
  column->addWidget(new RewardOverlayTitle(reward.checkInTitle(), text.heading3.font(), content));
  column->addWidget(new RewardPictureView(RewardPicture::giftDaily, QSizeF(180, 180), content), 0, Qt::AlignHCenter);
  // The entries figure is always 1.
  auto* desc = rewardText(reward.checkInDesc(QString::number(1), QString::number(calculateCoinReward(rewards_))),
                          text.heading2.withWeight(700), Qt::white, content, Qt::AlignCenter, true);
  desc->setObjectName("today_gift_overlay.desc");
  column->addWidget(desc);
  return content;
}

}  // namespace zorva
