#pragma once
// The tappable row of settings, lists and menus. A tap is throttled (1 s)
// and its action runs 150 ms later. The delayed run holds a copy of the
// action and nothing of the row, so a row removed meanwhile is not touched.
#include <functional>
#include <optional>

#include "core/util/throttler.h"
#include "foundation/theme/zorva_values.h"
#include "platform/time/clock.h"

namespace zorva {

namespace ui {
class ZorvaCard;
}
class HapticTap;

struct QeltListItemWarpParams {
  std::function<void()> onTap;
  QWidget* child = nullptr;  // owned once set
  std::optional<ui::ZorvaInsets> padding;
  bool disableHighlight = false;
  bool disableHaptic = false;
};

class QeltListItemWarp : public QWidget {
 public:
  static constexpr Milliseconds kThrottle{1000};
  static constexpr Milliseconds kDelay{150};

  explicit QeltListItemWarp(QeltListItemWarpParams params, QWidget* parent = nullptr,
                            Clock& clock = Clock::system());
  ui::ZorvaCard* card() const { return card_; }
  HapticTap* haptic() const { return haptic_; }
  QWidget* child() const { return child_; }
  // Runs a tap as the card would.
  void tap();

 private:
  QeltListItemWarpParams p_;
  Clock* clock_;
  Throttler throttler_;
  QWidget* child_;
  ui::ZorvaCard* card_ = nullptr;
  HapticTap* haptic_ = nullptr;
};

}  // namespace zorva
