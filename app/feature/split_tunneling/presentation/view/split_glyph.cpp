/*
 * Paints one line icon per widget: the constructor stores a kind and a colour and fixes a square
 * size, and paintEvent builds the path for that kind afresh, scales the painter and strokes it.
 * The path coordinates know nothing of pixels, so a new icon needs only an enum value and a case
 * in glyphPath.
 */
#include "feature/split_tunneling/presentation/view/split_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {

QPainterPath glyphPath(SplitGlyphKind kind) {
  QPainterPath path;
  switch (kind) {
    case SplitGlyphKind::routeFork:
      // One road in from below, two ways out above, each with its arrow.
      path.moveTo(12, 21);
      path.lineTo(12, 13);
      path.lineTo(6, 6.5);
      path.moveTo(12, 13);
      path.lineTo(18, 6.5);
      path.moveTo(5, 10);
      path.lineTo(5, 5);
      path.lineTo(10, 5);
      path.moveTo(19, 10);
      path.lineTo(19, 5);
      path.lineTo(14, 5);
      break;
    case SplitGlyphKind::shieldOutline:
      path.moveTo(12, 3);
      path.lineTo(19.5, 6);
      path.lineTo(19.5, 11);
      // The right flank bends down to the tip at (12, 21) and the next curve mirrors it about x =
      // 12, since 19.5 and 4.5 both lie 7.5 away.
      path.cubicTo(19.5, 15.6, 16.4, 19.4, 12, 21);
      path.cubicTo(7.6, 19.4, 4.5, 15.6, 4.5, 11);
      path.lineTo(4.5, 6);
      path.closeSubpath();
      break;
    case SplitGlyphKind::documentOutline:
      // A sheet with a folded corner and two lines of text.
      path.moveTo(14, 3);
      path.lineTo(6.5, 3);
      path.lineTo(6.5, 21);
      path.lineTo(17.5, 21);
      path.lineTo(17.5, 6.5);
      // Closing runs from (17.5, 6.5) back to (14, 3), which draws the slanted edge of the fold.
      path.closeSubpath();
      path.moveTo(14, 3);
      path.lineTo(14, 6.5);
      path.lineTo(17.5, 6.5);
      path.moveTo(9.5, 12.5);
      path.lineTo(14.5, 12.5);
      path.moveTo(9.5, 16.5);
      path.lineTo(14.5, 16.5);
      break;
    case SplitGlyphKind::chevronLeft:
      path.moveTo(14.5, 6.5);
      path.lineTo(9, 12);
      path.lineTo(14.5, 17.5);
      break;
    case SplitGlyphKind::chevronRight:
      path.moveTo(9.5, 6.5);
      path.lineTo(15, 12);
      path.lineTo(9.5, 17.5);
      break;
  }
  return path;
}

}  // namespace

SplitGlyph::SplitGlyph(SplitGlyphKind kind, int size, QColor color, QWidget* parent)
    : QWidget(parent), kind_(kind), color_(color) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplitGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen scales too: at size 20 the factor is 20 / 24, so its 1.8 units come out 1.5 pixels
  // wide.
  p.scale(width() / 24.0, height() / 24.0);
  QPen pen(color_, 1.8);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(glyphPath(kind_));
}

}  // namespace zorva
