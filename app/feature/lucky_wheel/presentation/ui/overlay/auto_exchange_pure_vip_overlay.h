#pragma once
// 100 collected coins were exchanged for a one-day Standard membership.
// Accepting it (close icon or "Claim") flies the card to the profile and
// invite button, counts the coin counter on and shows the "received" tip.
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_base.h"

namespace zorva {

class AutoExchangePureVipOverlay : public RewardOverlayView {
 public:
  AutoExchangePureVipOverlay(ProviderContainer& container, CounterKey counterKey, QWidget* parent = nullptr);

 protected:
  QWidget* makeContent(const Translations& t) override;
  void accept() override;

 private:
  CounterKey counterKey_;
};

// The card flight and tip after a membership arrived: one card from the wheel
// to the profile and invite button; `onStart` runs when it takes off.
void flyMembershipCard(QWidget* context, ProviderContainer& container, const QPixmap& card,
                       std::function<void()> onStart);

}  // namespace zorva
