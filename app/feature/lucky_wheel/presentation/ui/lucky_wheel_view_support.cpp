/*
 * Gives the wheel's views and reward overlays their shared clock, labels, line breaking and motion
 * curves. The functions keep no state; only the clock is looked up, through the provider scope
 * around a widget.
 */
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"

#include <QLabel>

#include "core/network/network_settings.h"
#include "platform/state/provider_container.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

// The views' timings follow the clock the check-in data runs on.
const Provider<Clock*> luckyWheelClockProvider("luckyWheelClockProvider",
                                               [](Ref ref) { return ref.read(networkClockProvider); });

// Falls back to the system clock twice over: when no scope surrounds `context`, and when the
// scope's provider yields null. Callers can therefore use the reference without a check.
Clock& luckyWheelClockOf(const QWidget* context) {
  if (ProviderContainer* c = providerScopeOf(context)) {
    if (Clock* clock = c->read(luckyWheelClockProvider)) return *clock;
  }
  return Clock::system();
}

namespace {
QEasingCurve cubic(QPointF c1, QPointF c2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // QEasingCurve starts the spline at (0, 0) by itself, and its last segment has to end at (1, 1)
  // for the motion to arrive.
  curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
  return curve;
}
}  // namespace

QLabel* rewardText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                   Qt::Alignment align, bool wrap) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps a translation holding "<" or "&" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font());
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
  label->setAlignment(align);
  label->setWordWrap(wrap);
  return label;
}

// Binary search for the smallest width that wraps no higher than `width` does. Text that fits on
// one line, or a width of 0 or less, comes back unchanged. For a text of 300 px offered 200 px,
// two lines set the height; 100 is tried first, wraps higher, and the search goes on from 101.
int balancedWrapWidth(const QFontMetrics& metrics, const QString& text, int width) {
  if (width <= 0 || metrics.horizontalAdvance(text) <= width) return width;
  const auto linesHeight = [&](int w) {
    return metrics.boundingRect(QRect(0, 0, std::max(1, w), 100000), Qt::TextWordWrap, text).height();
  };
  const int height = linesHeight(width);
  int low = 1, high = width;
  // `high` is at all times a width known to keep the height, so it is the one to return.
  while (low < high) {
    const int mid = (low + high) / 2;
    if (linesHeight(mid) <= height)
      high = mid;
    else
      low = mid + 1;
  }
  return high;
}

QString keepDashesWithWords(const QString& text) {
  // Only the blank before the dash changes; a line may still break after the dash.
  return QString(text)
      .replace(QStringLiteral(" \u2014"), QStringLiteral("\u00A0\u2014"))
      .replace(QStringLiteral(" \u2013"), QStringLiteral("\u00A0\u2013"));
}

QEasingCurve rewardEaseInOut() { return cubic(QPointF(0.42, 0), QPointF(0.58, 1)); }
QEasingCurve rewardEaseOut() { return cubic(QPointF(0, 0), QPointF(0.58, 1)); }

}  // namespace zorva
