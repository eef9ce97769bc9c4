/*
 * Paints a plus or minus sign scaled from a 24-unit grid into a fixed square widget.
 */
#include "feature/connection/presentation/ui/rounded_sign_icon.h"

#include <QPainter>
#include <cmath>

#include "foundation/icons/zorva_icons.h"

namespace zorva {

RoundedSignIcon::RoundedSignIcon(Sign sign, double size, QWidget* parent)
    : QWidget(parent), sign_(sign), size_(size) {
  // Rounds up so a fractional size still fits: 18.5 gives a 19 pixel square, while the drawing
  // keeps using 18.5.
  const int s = static_cast<int>(std::ceil(size));
  setFixedSize(s, s);
}

QSize RoundedSignIcon::sizeHint() const {
  const int s = static_cast<int>(std::ceil(size_));
  return {s, s};
}

void RoundedSignIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 24 grid: bars 2 thick reaching from 5 to 19 with their round ends.
  const double unit = size_ / 24.0;
  QPen pen(ui::ambientIconColor(this).value_or(palette().color(QPalette::WindowText)), 2 * unit);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // The round caps add half the pen width, 1 unit, at each end, so the lines run from 6 to 18 to
  // cover 5 to 19.
  const double from = 6 * unit, to = 18 * unit, mid = 12 * unit;
  p.drawLine(QPointF(from, mid), QPointF(to, mid));
  if (sign_ == Sign::plus) p.drawLine(QPointF(mid, from), QPointF(mid, to));
}

}  // namespace zorva
