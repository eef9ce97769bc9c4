#pragma once
// The spin phase of the wheel, published so that the disc can light the won
// segment: idle, spinning (the prize unknown while the draw request runs, then
// known) and completed on the prize.
#include <optional>

#include "feature/lucky_wheel/data/models/lottery_reward_model.h"
#include "platform/state/notifier.h"

namespace zorva {

struct WheelState {
  enum class Kind { idle, spinning, completed };
  Kind kind = Kind::idle;
  std::optional<LotteryRewardModel> reward;

  static WheelState idle() { return {}; }
  static WheelState spinning(std::optional<LotteryRewardModel> r) { return {Kind::spinning, std::move(r)}; }
  static WheelState completed(LotteryRewardModel r) { return {Kind::completed, std::move(r)}; }
  bool isSpinning() const { return kind == Kind::spinning; }
  bool operator==(const WheelState&) const = default;
};

class WheelController : public Notifier<WheelState> {
 public:
  WheelState build() override { return WheelState::idle(); }
  void startSpin(std::optional<LotteryRewardModel> reward) { setState(WheelState::spinning(std::move(reward))); }
  // Only a spin whose prize is known completes.
  void complete() {
    const WheelState& s = state();
    if (s.isSpinning() && s.reward) setState(WheelState::completed(*s.reward));
  }
  void reset() { setState(WheelState::idle()); }
  WheelState current() const { return state(); }
};

extern const NotifierProvider<WheelController> wheelControllerProvider;

}  // namespace zorva
