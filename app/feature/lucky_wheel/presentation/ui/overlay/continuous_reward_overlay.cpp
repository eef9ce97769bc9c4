/*
 * Announces the extra entries earned by a check-in streak. One flag, fixed at construction, picks
 * the object name, the picture and the number of entries, so the three cannot disagree. Closing is
 * left to the base view, whose accept() simply pops the dialog.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/continuous_reward_overlay.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"
#include "gen/translations.h"

namespace zorva {

ContinuousRewardOverlay::ContinuousRewardOverlay(ProviderContainer& container, bool isThirtyDayReward,
                                                 QWidget* parent)
    : RewardOverlayView(container, parent), thirty_(isThirtyDayReward) {
  setObjectName(thirty_ ? "continuous_reward_overlay_30" : "continuous_reward_overlay_7");
  // Asked for here and not in the base constructor, since makeContent() is this class's own and
  // reads thirty_, which must be set by then.
  requestBuild();
}

// Runs again for each build, so it makes fresh widgets and keeps no pointers to them.
QWidget* ContinuousRewardOverlay::makeContent(const Translations& t) {
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const auto& text = textOf(this);
  const auto& c = t.pages().luckyWheel().continuous();
  column->addWidget(new RewardOverlayTitle(c.title(), text.heading3.font(), content));
  const auto picture = thirty_ ? RewardPicture::lotteryContinue30 : RewardPicture::lotteryContinue7;
  column->addWidget(new RewardPictureView(picture, QSizeF(180, 180), content), 0, Qt::AlignHCenter);
  // The number enters the translated sentence as text: "2" for thirty days, "1" for seven.
  auto* extra = rewardText(c.extraChance(QString::number(thirty_ ? 2 : 1)), text.heading2.withWeight(700), Qt::white,
                           content, Qt::AlignCenter);
  extra->setObjectName("continuous_reward_overlay.extra");
  column->addWidget(extra);
  return content;
}

}  // namespace zorva
