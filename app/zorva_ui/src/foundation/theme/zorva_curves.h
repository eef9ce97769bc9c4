#pragma once
#include <QEasingCurve>
#include <QPointF>

namespace zorva::ui {

// Cubic Bézier ease-out with control points (0.215, 0.61) and (0.355, 1).
const QEasingCurve& easeOutCubic();
// Cubic Bézier ease-out with control points (0, 0) and (0.58, 1).
const QEasingCurve& easeOut();
// Cubic Bézier ease-in-out with control points (0.42, 0) and (0.58, 1).
const QEasingCurve& easeInOut();
// Cubic Bézier ease-in with control points (0.55, 0.055) and (0.675, 0.19).
const QEasingCurve& easeInCubic();
QEasingCurve cubicBezier(double x1, double y1, double x2, double y2);

}  // namespace zorva::ui
