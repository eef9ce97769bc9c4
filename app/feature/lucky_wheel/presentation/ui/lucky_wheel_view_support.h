#pragma once
// What the lucky wheel views share: the clock their timings run on (tests put
// a fake one in), the eased curves of their motion and the handle through
// which the page and the wheel reach the gold card's coin counter.
#include <QEasingCurve>
#include <QPointer>
#include <memory>

#include "core/theme/app_text_style.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

class QLabel;
class QWidget;

namespace zorva {

class AnimatedCounter;
class ProviderContainer;

extern const Provider<Clock*> luckyWheelClockProvider;
// The clock of the views under `context`; the system clock outside a scope.
Clock& luckyWheelClockOf(const QWidget* context);

// The standard cubic curves: ease-in-out (0.42, 0, 0.58, 1) and ease-out
// (0, 0, 0.58, 1).
QEasingCurve rewardEaseInOut();
QEasingCurve rewardEaseOut();

// The coin counter of the gold card, as the page hands it to the wheel: the
// card fills it once it has made its counter; empty while no counter lives.
using CounterKey = std::shared_ptr<QPointer<AnimatedCounter>>;
inline CounterKey makeCounterKey() { return std::make_shared<QPointer<AnimatedCounter>>(); }

// A text of the rewards views in one style and colour.
QLabel* rewardText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false);

}  // namespace zorva
