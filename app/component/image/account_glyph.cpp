/*
 * Draws small icons with QPainter from lines, arcs and simple shapes. The widget keeps a kind and
 * a colour, and a change of either schedules a repaint; paintEvent hands both to the static
 * paintGlyph, which other painting code can call without a widget. Shapes are given as fractions
 * of the box's shorter side around its centre, so they scale together.
 */
#include "component/image/account_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace zorva {

AccountGlyph::AccountGlyph(AccountGlyphKind kind, int size, QColor color, QWidget* parent)
    : QWidget(parent), kind_(kind), size_(size), color_(color) {
  setFixedSize(size, size);
  // Clicks pass to the widget beneath, so a glyph can lie on a button without taking its input.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AccountGlyph::setKind(AccountGlyphKind kind) {
  kind_ = kind;
  update();
}

void AccountGlyph::setColor(QColor color) {
  color_ = color;
  update();
}

void AccountGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintGlyph(p, kind_, QRectF(rect()), color_);
}

void AccountGlyph::paintGlyph(QPainter& p, AccountGlyphKind kind, const QRectF& box, QColor color) {
  // Paired with the restore at the end, so the caller's pen, brush and render hints come back
  // unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(box.width(), box.height());
  const QPointF c = box.center();
  // The stroke is a twelfth of the side, 2 at side 24, but never thinner than 1.2, which is what
  // side 12 gets instead of 1.
  QPen pen(color, std::max(1.2, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Offsets and sizes are fractions of s. In a 24 by 24 box the mobile outline starts at (6.72,
  // 3.36) and is 10.56 wide and 17.28 high.
  auto r = [&](double fx, double fy, double fw, double fh) {
    return QRectF(c.x() + fx * s, c.y() + fy * s, fw * s, fh * s);
  };
  switch (kind) {
    case AccountGlyphKind::mobile:
      p.drawRoundedRect(r(-0.22, -0.36, 0.44, 0.72), s * 0.08, s * 0.08);
      p.drawLine(QPointF(c.x() - 0.06 * s, c.y() + 0.26 * s), QPointF(c.x() + 0.06 * s, c.y() + 0.26 * s));
      break;
    case AccountGlyphKind::desktop:
      p.drawRoundedRect(r(-0.36, -0.3, 0.72, 0.46), s * 0.05, s * 0.05);
      p.drawLine(QPointF(c.x(), c.y() + 0.16 * s), QPointF(c.x(), c.y() + 0.3 * s));
      p.drawLine(QPointF(c.x() - 0.16 * s, c.y() + 0.3 * s), QPointF(c.x() + 0.16 * s, c.y() + 0.3 * s));
      break;
    case AccountGlyphKind::more:
      // The dots are filled, not outlined; at side 24 they sit at x 6, 12 and 18.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x() + i * 0.25 * s, c.y()), s * 0.07, s * 0.07);
      break;
    case AccountGlyphKind::close:
      p.drawLine(QPointF(c.x() - 0.3 * s, c.y() - 0.3 * s), QPointF(c.x() + 0.3 * s, c.y() + 0.3 * s));
      p.drawLine(QPointF(c.x() + 0.3 * s, c.y() - 0.3 * s), QPointF(c.x() - 0.3 * s, c.y() + 0.3 * s));
      break;
    case AccountGlyphKind::rotate: {
      // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
      // runs from the top round the left to three o'clock, leaving the upper right quarter open;
      // the arrow head sits at its top end.
      p.drawArc(r(-0.3, -0.3, 0.6, 0.6), 90 * 16, 270 * 16);
      QPainterPath head;
      head.moveTo(c.x() - 0.02 * s, c.y() - 0.42 * s);
      head.lineTo(c.x() + 0.12 * s, c.y() - 0.3 * s);
      head.lineTo(c.x() - 0.02 * s, c.y() - 0.18 * s);
      p.drawPath(head);
      break;
    }
    case AccountGlyphKind::plus:
      // Draws the upright stroke and falls through to minus for the level one.
      p.drawLine(QPointF(c.x(), c.y() - 0.3 * s), QPointF(c.x(), c.y() + 0.3 * s));
      [[fallthrough]];
    case AccountGlyphKind::minus:
      p.drawLine(QPointF(c.x() - 0.3 * s, c.y()), QPointF(c.x() + 0.3 * s, c.y()));
      break;
    case AccountGlyphKind::eyeOpen:
    case AccountGlyphKind::eyeClosed: {
      QPainterPath eye;
      eye.moveTo(c.x() - 0.4 * s, c.y());
      // A quadratic curve reaches half way to its control point, so the lid rises 0.2 of the side,
      // not 0.4.
      eye.quadTo(c.x(), c.y() - 0.4 * s, c.x() + 0.4 * s, c.y());
      eye.quadTo(c.x(), c.y() + 0.4 * s, c.x() - 0.4 * s, c.y());
      p.drawPath(eye);
      p.drawEllipse(c, s * 0.1, s * 0.1);
      if (kind == AccountGlyphKind::eyeClosed)
        p.drawLine(QPointF(c.x() - 0.36 * s, c.y() + 0.3 * s), QPointF(c.x() + 0.36 * s, c.y() - 0.3 * s));
      break;
    }
    case AccountGlyphKind::camera:
      p.drawRoundedRect(r(-0.38, -0.22, 0.76, 0.52), s * 0.08, s * 0.08);
      // The lens is centred on the body, which runs from -0.22 to 0.30 and so has its middle at
      // 0.04.
      p.drawEllipse(QPointF(c.x(), c.y() + 0.04 * s), s * 0.14, s * 0.14);
      p.drawLine(QPointF(c.x() - 0.14 * s, c.y() - 0.3 * s), QPointF(c.x() + 0.14 * s, c.y() - 0.3 * s));
      break;
    case AccountGlyphKind::arrowRight:
      p.drawLine(QPointF(c.x() - 0.1 * s, c.y() - 0.25 * s), QPointF(c.x() + 0.15 * s, c.y()));
      p.drawLine(QPointF(c.x() + 0.15 * s, c.y()), QPointF(c.x() - 0.1 * s, c.y() + 0.25 * s));
      break;
    case AccountGlyphKind::arrowLeft:
      p.drawLine(QPointF(c.x() + 0.1 * s, c.y() - 0.25 * s), QPointF(c.x() - 0.15 * s, c.y()));
      p.drawLine(QPointF(c.x() - 0.15 * s, c.y()), QPointF(c.x() + 0.1 * s, c.y() + 0.25 * s));
      break;
    case AccountGlyphKind::brokenImage:
      p.drawRect(r(-0.38, -0.3, 0.76, 0.6));
      p.drawLine(QPointF(c.x() - 0.38 * s, c.y() + 0.1 * s), QPointF(c.x() - 0.1 * s, c.y() - 0.1 * s));
      p.drawLine(QPointF(c.x() - 0.1 * s, c.y() - 0.1 * s), QPointF(c.x() + 0.05 * s, c.y() + 0.3 * s));
      break;
    case AccountGlyphKind::edit:
      p.drawLine(QPointF(c.x() - 0.3 * s, c.y() + 0.3 * s), QPointF(c.x() + 0.25 * s, c.y() - 0.25 * s));
      p.drawLine(QPointF(c.x() - 0.3 * s, c.y() + 0.3 * s), QPointF(c.x() - 0.3 * s, c.y() + 0.15 * s));
      break;
    case AccountGlyphKind::remove:
      p.drawRect(r(-0.24, -0.2, 0.48, 0.52));
      p.drawLine(QPointF(c.x() - 0.34 * s, c.y() - 0.26 * s), QPointF(c.x() + 0.34 * s, c.y() - 0.26 * s));
      break;
  }
  p.restore();
}

}  // namespace zorva
