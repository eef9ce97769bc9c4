#pragma once
// The lucky wheel in small, for the entries that lead to it: the wheel's own
// sector colours, rim and rim dots, painted once into a pixmap that a frame
// only turns; the coin hub and the pointer stay put on top.
#include <QPixmap>
#include <QPointF>

class QPainter;

namespace zorva {

// The turning part (sectors, rim, dots) of a wheel `diameter` across.
QPixmap miniWheelDisc(double diameter, qreal devicePixelRatio);
// The disc turned clockwise by `degrees` about `centre`, with the hub and
// the pointer over it.
void paintMiniWheel(QPainter& painter, const QPixmap& disc, QPointF centre, double diameter, double degrees);

}  // namespace zorva
