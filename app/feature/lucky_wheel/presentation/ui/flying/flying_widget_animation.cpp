/*
 * Turns a reward into a flight: flyCoin() and flyVipCard() fix the target tag, count, rotation and
 * time, flyByTag() resolves the tags to widgets, and flyWidget() creates the controller and starts
 * it. Control returns at once, while the flight goes on from the event loop.
 */
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"

#include "core/logger/logger.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_animation_controller.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"

namespace zorva {

namespace {
const Logger& flightLog() {
  static const Logger log(QStringLiteral("FlyingWidgetAnimation"));
  return log;
}
void reportMissingTag(const QString& tag) {
  flightLog().debug(QStringLiteral("⚠️ AnimationTarget with tag \"%1\" not found. Make sure you wrapped the "
                                   "widget with AnimationTarget.")
                        .arg(tag));
}
}  // namespace

namespace FlyingWidgetAnimation {

// The source is looked up first, so when both views are missing the log names the container alone.
// Mind the parameter order: here the callbacks come before the duration, in flyWidget() after it,
// and as both callbacks have one type, swapping them still compiles.
FlyingAnimationController* flyByTag(QWidget* context, const QPixmap& view, const QString& targetTag,
                                    int itemCount, bool enableRotation, std::function<void()> onComplete,
                                    std::function<void()> onStart, std::optional<Milliseconds> duration) {
  QWidget* source = AnimationTarget::getKey(AnimationTarget::kLuckyWheelContainer);
  if (!source) {
    reportMissingTag(AnimationTarget::kLuckyWheelContainer);
    return nullptr;
  }
  QWidget* target = AnimationTarget::getKey(targetTag);
  if (!target) {
    reportMissingTag(targetTag);
    return nullptr;
  }
  return flyWidget(context, view, source, target, itemCount, enableRotation, duration, std::move(onComplete),
                   std::move(onStart));
}

FlyingAnimationController* flyWidget(QWidget* context, const QPixmap& view, QWidget* source, QWidget* target,
                                     int itemCount, bool enableRotation, std::optional<Milliseconds> duration,
                                     std::function<void()> onComplete, std::function<void()> onStart) {
  // Without a context there is neither an overlay nor a clock to fly with; this refusal is silent.
  if (!context) return nullptr;
  auto* controller = new FlyingAnimationController(
      context, view, source, target, FlyingAnimationConfig::make(itemCount, enableRotation, duration),
      std::move(onComplete), std::move(onStart), luckyWheelClockOf(context));
  controller->start();
  // The flight deletes itself after it ends, so a caller that keeps the result should hold it in a
  // QPointer.
  return controller;
}

}  // namespace FlyingWidgetAnimation

// Eight copies are staggered by 140 ms, so the last coin leaves at 980 ms and has 780 ms to
// arrive.
FlyingAnimationController* flyCoin(QWidget* context, const QPixmap& coin, std::function<void()> onComplete,
                                   std::function<void()> onStart) {
  return FlyingWidgetAnimation::flyByTag(context, coin, AnimationTarget::kQeltCoin, 8, true, std::move(onComplete),
                                         std::move(onStart), Milliseconds(1760));
}

FlyingAnimationController* flyVipCard(QWidget* context, const QPixmap& card, std::function<void()> onComplete,
                                      std::function<void()> onStart) {
  return FlyingWidgetAnimation::flyByTag(context, card, AnimationTarget::kProfileInviteButton, 1, false,
                                         std::move(onComplete), std::move(onStart));
}

}  // namespace zorva
