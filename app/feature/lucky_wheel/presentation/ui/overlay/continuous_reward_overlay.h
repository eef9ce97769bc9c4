#pragma once
// The extra entries of a 7-day ("Entries +1") or a 30-day ("Entries +2")
// check-in streak.
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_base.h"

namespace zorva {

class ContinuousRewardOverlay : public RewardOverlayView {
 public:
  ContinuousRewardOverlay(ProviderContainer& container, bool isThirtyDayReward, QWidget* parent = nullptr);
  bool isThirtyDayReward() const { return thirty_; }

 protected:
  QWidget* makeContent(const Translations& t) override;

 private:
  bool thirty_;
};

}  // namespace zorva
