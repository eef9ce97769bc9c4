/*
 * Builds cubic Bézier easing curves. Each named curve is made on its first call and then shared by
 * reference, so later calls cost no construction.
 */
#include "foundation/theme/zorva_curves.h"

namespace zorva::ui {

QEasingCurve cubicBezier(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  // The segment starts at (0, 0) by Qt's rule and must end at (1, 1) to be a valid easing curve.
  c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return c;
}

const QEasingCurve& easeOutCubic() {
  static const QEasingCurve c = cubicBezier(0.215, 0.61, 0.355, 1.0);
  return c;
}

const QEasingCurve& easeOut() {
  static const QEasingCurve c = cubicBezier(0.0, 0.0, 0.58, 1.0);
  return c;
}

const QEasingCurve& easeInOut() {
  static const QEasingCurve c = cubicBezier(0.42, 0.0, 0.58, 1.0);
  return c;
}

const QEasingCurve& easeInCubic() {
  static const QEasingCurve c = cubicBezier(0.55, 0.055, 0.675, 0.19);
  return c;
}

}  // namespace zorva::ui
