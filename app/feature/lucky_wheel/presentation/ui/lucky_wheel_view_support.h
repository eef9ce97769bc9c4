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

class QFontMetrics;
class QLabel;
class QWidget;

namespace zorva {

class AnimatedCounter;
class ProviderContainer;

extern const Provider<Clock*> luckyWheelClockProvider;
// The clock of the views under `context`; the system clock outside a scope.
Clock& luckyWheelClockOf(const QWidget* context);

// The width within `width` at which `text` wraps into as few lines as it
// does at `width` itself, but no wider than those lines need: wrapped at it,
// the lines come out about even instead of leaving one word alone below.
int balancedWrapWidth(const QFontMetrics& metrics, const QString& text, int width);
// `text` with the blank before each dash made unbreakable: a dash never
// starts a line, it stays with the word before it.
QString keepDashesWithWords(const QString& text);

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
