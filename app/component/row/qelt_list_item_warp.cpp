/*
 * Wraps a child in a tappable card, or in a plain white box when there is no action. A tap on the
 * card passes through the throttler and then becomes a timer in a list shared by the rows. The
 * timer runs a copy of the action, so it still fires after its row is gone.
 */
#include "component/row/qelt_list_item_warp.h"

#include <QPainter>
#include <QVBoxLayout>
#include <vector>

#include "component/button/haptic_tap.h"
#include "components/display/zorva_card.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {
// Delayed row taps that have not run yet; they belong to no row.
std::vector<Timer>& pendingRowTaps() {
  // Allocated once and not freed, so no timer in it is destroyed along with other statics at exit.
  static auto* pending = new std::vector<Timer>();
  return *pending;
}

void runLater(Clock& clock, Milliseconds delay, std::function<void()> action) {
  auto& pending = pendingRowTaps();
  // Finished timers are dropped here, on the next tap, rather than from inside their own
  // callbacks.
  std::erase_if(pending, [](const Timer& t) { return !t.isActive(); });
  pending.push_back(clock.startTimer(delay, [action = std::move(action)] {
    try {
      action();
    } catch (...) {
      // An exception is logged here so that it does not escape into the timer's dispatch.
      Logger::logPlatformDispatcherError(std::current_exception());
    }
  }));
}

class WhiteBox : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colorsOf(this).white); }
};
}  // namespace

QeltListItemWarp::QeltListItemWarp(QeltListItemWarpParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)), clock_(&clock), throttler_(kThrottle, clock) {
  child_ = p_.child ? p_.child : new QWidget();
  const auto& c = colorsOf(this);
  const ui::ZorvaInsets pad =
      p_.padding.value_or(ui::ZorvaInsets{spacingOf(this).xl, 0, spacingOf(this).xl, 0});
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // This branch creates neither card nor haptic, so card() and haptic() return null for such a
  // row.
  if (!p_.onTap) {
    auto* box = new WhiteBox();
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(pad.margins().toMargins());
    l->addWidget(child_);
    outer->addWidget(box);
    return;
  }
  ui::ZorvaCardParams cp;
  cp.child = child_;
  cp.onTap = [this] { tap(); };
  cp.padding = pad;
  ui::ZorvaBoxDecoration white;
  white.color = c.white;
  cp.decoration = white;
  // With highlighting disabled the hover and press colours equal the white background, so the card
  // still takes taps but shows no change.
  cp.hoverColor = p_.disableHighlight ? c.white : c.grey50;
  cp.pressedColor = p_.disableHighlight ? c.white : c.grey100;
  card_ = new ui::ZorvaCard(std::move(cp));
  outer->addWidget(card_);
  haptic_ = new HapticTap(card_, HapticFeedbackType::lightImpact, p_.disableHaptic, HapticTap::kTolerance);
}

void QeltListItemWarp::tap() {
  if (!p_.onTap) return;
  throttler_.call([this] { runLater(*clock_, kDelay, p_.onTap); });
}

}  // namespace zorva
