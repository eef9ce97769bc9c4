#pragma once
// The entry points of the reward flights. Every flight starts at the view
// registered as `lucky_wheel_container`; a missing source or target refuses
// the flight before anything is drawn, and then neither callback runs.
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

#include "platform/time/clock.h"

class QWidget;

namespace zorva {

class FlyingAnimationController;

namespace FlyingWidgetAnimation {

// Null when refused (the debug line names the missing tag).
FlyingAnimationController* flyByTag(QWidget* context, const QPixmap& view, const QString& targetTag,
                                    int itemCount, bool enableRotation, std::function<void()> onComplete,
                                    std::function<void()> onStart,
                                    std::optional<Milliseconds> duration = std::nullopt);
FlyingAnimationController* flyWidget(QWidget* context, const QPixmap& view, QWidget* source, QWidget* target,
                                     int itemCount, bool enableRotation, std::optional<Milliseconds> duration,
                                     std::function<void()> onComplete, std::function<void()> onStart);

}  // namespace FlyingWidgetAnimation

// Eight coins with rotation to `qelt_coin` in 1,760 ms (the counter's count-up time).
FlyingAnimationController* flyCoin(QWidget* context, const QPixmap& coin, std::function<void()> onComplete,
                                   std::function<void()> onStart);
// One card without rotation to `profile_invite_button` in 1,200 ms.
FlyingAnimationController* flyVipCard(QWidget* context, const QPixmap& card, std::function<void()> onComplete,
                                      std::function<void()> onStart);

}  // namespace zorva
