/*
 * Draws the small wheel in two stages so that a frame stays cheap. miniWheelDisc() paints the
 * parts that turn into a transparent pixmap; paintMiniWheel() rotates that pixmap about its centre
 * and then lays the coin and pointer over it unturned. Both take the diameter in logical pixels
 * and need the same value, since the disc is placed by half of it.
 */
#include "feature/lucky_wheel/presentation/ui/entry/mini_wheel.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "component/asset/svg_image.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_disc_painter.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr int kMiniSegments = 12;
constexpr QRgb kMiniRimColor = 0xFF5131E8;
}  // namespace

QPixmap miniWheelDisc(double diameter, qreal devicePixelRatio) {
  const int side = static_cast<int>(std::ceil(diameter * devicePixelRatio));
  QPixmap pm(side, side);
  pm.setDevicePixelRatio(devicePixelRatio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(diameter / 2, diameter / 2);
  // The rim is a tenth of the radius, never thinner than 2 px.
  const double rim = std::max(2.0, diameter * 0.07);
  // The pen straddles its path, so the radius gives up half a rim and the outer edge meets the
  // pixmap's edge: 40 across gives a rim of 2.8 and a radius of 18.6.
  const double r = diameter / 2 - rim / 2;
  p.setPen(Qt::NoPen);
  const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  // Qt counts pie angles counterclockwise from three o'clock in sixteenths of a degree, so segment
  // 0 spans 75 to 105 degrees and the later ones follow clockwise.
  for (int i = 0; i < kMiniSegments; ++i) {
    p.setBrush(QColor::fromRgba(i % 2 == 0 ? WheelDiscPainter::kEvenColor : WheelDiscPainter::kOddColor));
    // Segment 0 is centred on the top, as on the wheel page.
    p.drawPie(box, static_cast<int>(std::lround((90 - 15 - 30.0 * i) * 16)), 30 * 16);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(kMiniRimColor), rim));
  p.drawEllipse(c, r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const double dot = std::max(0.8, rim * 0.28);
  for (int i = 0; i < kMiniSegments; i += 2) {
    // Here y grows downwards and -90 is the top: i = 0 gives -75 degrees, the border between
    // segments 0 and 1.
    const double a = (30.0 * i + 15 - 90) * std::numbers::pi / 180;
    p.drawEllipse(c + QPointF(r * std::cos(a), r * std::sin(a)), dot, dot);
  }
  return pm;
}

void paintMiniWheel(QPainter& p, const QPixmap& disc, QPointF centre, double diameter, double degrees) {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(centre);
  p.rotate(degrees);
  p.drawPixmap(QPointF(-diameter / 2, -diameter / 2), disc);
  p.restore();
  const double hub = diameter * 0.36;
  paintSvg(p, QRectF(centre.x() - hub / 2, centre.y() - hub / 2, hub, hub), assets::svg::coin);
  // The pointer (24 x 40) dips into the rim at the top.
  const double ph = diameter * 0.42;
  const double pw = ph * 0.6;
  paintSvg(p, QRectF(centre.x() - pw / 2, centre.y() - diameter / 2 - ph * 0.3, pw, ph),
           assets::svg::wheelPointer);
}

}  // namespace zorva
