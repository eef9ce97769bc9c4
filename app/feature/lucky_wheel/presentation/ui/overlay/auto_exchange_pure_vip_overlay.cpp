/*
 * Shows the one-day membership won by exchanging coins, and on acceptance hands over to a card
 * flight that outlives the overlay. The base view builds the frame around makeContent() and sends
 * both of its buttons to accept(). That closes the dialog first, then starts the flight on the
 * window; the flight's callbacks move the coin counter and tell the check-in controller when the
 * animation starts and ends.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/auto_exchange_pure_vip_overlay.h"

#include <QLabel>
#include <QVBoxLayout>

#include "component/row/qelt_vip_card.h"
#include "component/text/animated_counter.h"
#include "component/tooltip/qelt_tooltip.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"
#include "gen/translations.h"

namespace zorva {

AutoExchangePureVipOverlay::AutoExchangePureVipOverlay(ProviderContainer& container, CounterKey counterKey,
                                                       QWidget* parent)
    : RewardOverlayView(container, parent), counterKey_(std::move(counterKey)) {
  setObjectName("auto_exchange_pure_vip_overlay");
  requestBuild();
}

QWidget* AutoExchangePureVipOverlay::makeContent(const Translations& t) {
  // Made without a parent: the frame's layout adopts it when RewardOverlayBase adds it.
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const auto& text = textOf(this);
  const auto& lr = t.pages().luckyWheel().lotteryReward();
  column->addWidget(new RewardOverlayTitle(lr.redeemSuccess(), text.heading3.font(), content));
  column->addWidget(new QeltVipCard(QeltVipCardType::std, content), 0, Qt::AlignHCenter);
  column->addWidget(rewardText(lr.lotteryD1(), text.heading1.withWeight(700), Qt::white, content, Qt::AlignCenter));
  return content;
}

// Passes endAnimation() to the flight itself, so the caller's `onStart` has to make the matching
// startAnimation() call, as accept() does. The flight is requested whether or not the invite
// button is registered; only the tip needs that anchor.
void flyMembershipCard(QWidget* context, ProviderContainer& container, const QPixmap& card,
                       std::function<void()> onStart) {
  auto controller = container.read(checkInControllerProvider.notifier());
  flyVipCard(context, card, [controller] { controller->endAnimation(); }, std::move(onStart));
  if (QWidget* anchor = AnimationTarget::getKey(AnimationTarget::kProfileInviteButton)) {
    QeltTooltipConfig tip;
    tip.position = QeltTooltipPosition::bottomCenter;
    // The tip is requested right away and appears later through its own delay; it is not chained
    // to the end of the flight.
    tip.showDelay = 1200;
    tip.autoHideDuration = 2200;
    const auto t = container.read(translationsProvider);
    QeltTooltip::showText(context, anchor, t->pages().luckyWheel().reward().vipReceived(), tip);
  }
}

void AutoExchangePureVipOverlay::accept() {
  // Nothing here waits: the overlay goes first, the flight runs on the window.
  QWidget* window = this->window();
  ProviderContainer* c = &container();
  // Copied out before the overlay closes, because the callback below may run when the overlay is
  // gone. It therefore captures no `this`, and the container has to outlive the flight.
  CounterKey key = counterKey_;
  closeRewardOverlay(this);
  auto controller = c->read(checkInControllerProvider.notifier());
  const QPixmap card = assetPixmap(QeltVipCard::imageFor(QeltVipCardType::std), QSizeF(303, 202),
                                   window ? window->devicePixelRatioF() : 1.0);
  flyMembershipCard(window, *c, card, [c, key, controller] {
    // Two things can be missing: the key itself, and the counter behind its QPointer, which turns
    // null when the counter is destroyed. The balance is read at take-off, not at the tap; without
    // a loaded state the counter runs to 0.
    if (key && *key) {
      const auto s = c->read(checkInControllerProvider);
      (*key)->animateTo(s.valueOrNull() ? static_cast<int>(s.valueOrNull()->latestCoinBalance) : 0);
    }
    controller->startAnimation();
  });
}

}  // namespace zorva
