#pragma once
// Where a tooltip bubble goes and how its arrow is drawn: pure functions of
// the target's bounds, the bubble's size and the window's size.
#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "component/tooltip/qelt_tooltip_config.h"

namespace zorva::tooltip {

enum class Side { above, left, right, below };
enum class Align { start, center, end };
enum class ArrowDirection { up, down, left, right };

constexpr double kGap = 12;
constexpr double kRoom = 20;
constexpr double kMargin = 16;
constexpr double kMaxWidth = 300;

Side sideOf(QeltTooltipPosition p);
Align alignOf(QeltTooltipPosition p);
std::vector<QeltTooltipPosition> fallbacks(QeltTooltipPosition p);

QPointF positionFor(QeltTooltipPosition p, const QRectF& target, QSizeF bubble);
QPointF constrainToScreen(QPointF at, QSizeF bubble, QSizeF window);
bool hasSpace(QeltTooltipPosition p, const QRectF& target, QSizeF bubble, QSizeF window);
bool canArrowPointCorrectly(QeltTooltipPosition p, const QRectF& target, QSizeF bubble, QSizeF window);
// The configured placement, or its first acceptable fallback, or the configured one anyway.
QeltTooltipPosition smartPosition(QeltTooltipPosition preferred, const QRectF& target, QSizeF bubble,
                                  QSizeF window);
// The bubble's final top-left: clamped, then moved by the offset.
QPointF finalPosition(QeltTooltipPosition actual, const QRectF& target, QSizeF bubble, QSizeF window,
                      QPointF offset);
// Whether a target lies in the window grown by 50 on every side.
bool inViewport(const QRectF& target, QSizeF window);

ArrowDirection arrowDirection(QeltTooltipPosition p);
// The arrow's anchor inside the bubble (100 × 40 while unmeasured).
QPointF arrowAnchor(QeltTooltipPosition p, QSizeF bubble);
QSizeF arrowBox(ArrowDirection d);
QPainterPath arrowPath(ArrowDirection d, QSizeF box);
QPainterPath bubblePath(const QRectF& box, const QeltTooltipRadii& r);

}  // namespace zorva::tooltip
