/*
 * Works out where a tooltip box goes and which way its arrow points, keeping no state between
 * calls. A placement is split into a side of the target and an alignment along that side, and the
 * functions here branch on those two instead of on each placement. smartPosition() picks a
 * placement by testing candidates, and finalPosition() turns the pick into coordinates. The arrow
 * functions should be given the picked placement, not the configured one, or the arrow points away
 * from the target after a fallback.
 */
#include "component/tooltip/tooltip_geometry.h"

namespace zorva::tooltip {

using P = QeltTooltipPosition;

// The bottom placements reach the default branch, so a value not listed here is treated as below
// the target.
Side sideOf(P p) {
  switch (p) {
    case P::topLeft:
    case P::topCenter:
    case P::topRight:
      return Side::above;
    case P::leftTop:
    case P::leftCenter:
    case P::leftBottom:
      return Side::left;
    case P::rightTop:
    case P::rightCenter:
    case P::rightBottom:
      return Side::right;
    default:
      return Side::below;
  }
}

// Start means the left edge for boxes above or below the target and the top edge for boxes beside
// it, which is why topLeft and leftTop share a case.
Align alignOf(P p) {
  switch (p) {
    case P::topLeft:
    case P::leftTop:
    case P::rightTop:
    case P::bottomLeft:
      return Align::start;
    case P::topRight:
    case P::leftBottom:
    case P::rightBottom:
    case P::bottomRight:
      return Align::end;
    default:
      return Align::center;
  }
}

// Order matters, since smartPosition() takes the first that fits: the opposite side with the same
// alignment, then the centred placements on the other axis. For topLeft that is bottomLeft,
// leftCenter, rightCenter.
std::vector<P> fallbacks(P p) {
  switch (p) {
    case P::topLeft:
      return {P::bottomLeft, P::leftCenter, P::rightCenter};
    case P::topCenter:
      return {P::bottomCenter, P::leftCenter, P::rightCenter};
    case P::topRight:
      return {P::bottomRight, P::leftCenter, P::rightCenter};
    case P::bottomLeft:
      return {P::topLeft, P::leftCenter, P::rightCenter};
    case P::bottomCenter:
      return {P::topCenter, P::leftCenter, P::rightCenter};
    case P::bottomRight:
      return {P::topRight, P::leftCenter, P::rightCenter};
    case P::leftTop:
      return {P::rightTop, P::topCenter, P::bottomCenter};
    case P::leftCenter:
      return {P::rightCenter, P::topCenter, P::bottomCenter};
    case P::leftBottom:
      return {P::rightBottom, P::topCenter, P::bottomCenter};
    case P::rightTop:
      return {P::leftTop, P::topCenter, P::bottomCenter};
    case P::rightCenter:
      return {P::leftCenter, P::topCenter, P::bottomCenter};
    case P::rightBottom:
      return {P::leftBottom, P::topCenter, P::bottomCenter};
  }
  return {};
}

// The side fixes one coordinate and the alignment the other. For topCenter, a 40 × 20 target at
// (100, 200) and a 120 × 30 box give x = 100 + 20 - 60 = 60 and y = 200 - 30 - 12 = 158. The
// result may lie outside the window; clamping is a separate step.
QPointF positionFor(P p, const QRectF& t, QSizeF b) {
  const double tx = t.x(), ty = t.y(), tw = t.width(), th = t.height(), bw = b.width(), bh = b.height();
  const Side side = sideOf(p);
  const Align align = alignOf(p);
  double x = 0, y = 0;
  if (side == Side::left) {
    x = tx - bw - kGap;
  } else if (side == Side::right) {
    x = tx + tw + kGap;
  } else {
    x = align == Align::start ? tx : align == Align::end ? tx + tw - bw : tx + tw / 2 - bw / 2;
  }
  if (side == Side::above) {
    y = ty - bh - kGap;
  } else if (side == Side::below) {
    y = ty + th + kGap;
  } else {
    y = align == Align::start ? ty : align == Align::end ? ty + th - bh : ty + th / 2 - bh / 2;
  }
  return {x, y};
}

// Each axis is clamped on its own. A box 200 wide at x = 700 in a window 800 wide moves to 800 -
// 200 - 16 = 584.
QPointF constrainToScreen(QPointF at, QSizeF b, QSizeF w) {
  double x = at.x(), y = at.y();
  if (x < kMargin)
    x = kMargin;
  else if (x + b.width() > w.width() - kMargin)
    x = w.width() - b.width() - kMargin;
  if (y < kMargin)
    y = kMargin;
  else if (y + b.height() > w.height() - kMargin)
    y = w.height() - b.height() - kMargin;
  return {x, y};
}

// Measures only the axis the box extends along, from the target to the window's edge. A box 120
// wide on the right needs 120 + 12 + 20 = 152 beyond the target's right edge; exactly 152 is
// enough.
bool hasSpace(P p, const QRectF& t, QSizeF b, QSizeF w) {
  switch (sideOf(p)) {
    case Side::above:
      return t.y() >= b.height() + kGap + kRoom;
    case Side::left:
      return t.x() >= b.width() + kGap + kRoom;
    case Side::right:
      return t.x() + t.width() + b.width() + kGap + kRoom <= w.width();
    case Side::below:
      return t.y() + t.height() + b.height() + kGap + kRoom <= w.height();
  }
  return false;
}

// Compares the placement before and after clamping. Once hasSpace() holds, this fails only for a
// target at or past the opposite edge: for a box above, when the target's y exceeds the window
// height minus 4.
bool canArrowPointCorrectly(P p, const QRectF& t, QSizeF b, QSizeF w) {
  const QPointF raw = positionFor(p, t, b);
  const QPointF clamped = constrainToScreen(raw, b, w);
  const Side s = sideOf(p);
  // Sliding along the target's side is fine; moving off it is not.
  if (s == Side::above || s == Side::below) return clamped.y() - raw.y() == 0;
  return clamped.x() - raw.x() == 0;
}

// An unmeasured box has no size to test, so the preferred placement is kept. The same happens when
// no fallback passes, and finalPosition() then clamps the box into place.
P smartPosition(P preferred, const QRectF& t, QSizeF b, QSizeF w) {
  if (b.isEmpty()) return preferred;
  auto ok = [&](P p) { return hasSpace(p, t, b, w) && canArrowPointCorrectly(p, t, b, w); };
  if (ok(preferred)) return preferred;
  for (P f : fallbacks(preferred))
    if (ok(f)) return f;
  return preferred;
}

// While the box is unmeasured, the target's own corner is returned and the offset is not applied.
QPointF finalPosition(P actual, const QRectF& t, QSizeF b, QSizeF w, QPointF offset) {
  if (b.isEmpty()) return t.topLeft();
  return constrainToScreen(positionFor(actual, t, b), b, w) + offset;
}

// The comparisons are strict: a target whose right edge is exactly at -50 counts as outside.
bool inViewport(const QRectF& t, QSizeF w) {
  return t.right() > -50 && t.left() < w.width() + 50 && t.bottom() > -50 && t.top() < w.height() + 50;
}

// The arrow points back at the target, so it is the reverse of the side the box is on.
ArrowDirection arrowDirection(P p) {
  switch (sideOf(p)) {
    case Side::above:
      return ArrowDirection::down;
    case Side::below:
      return ArrowDirection::up;
    case Side::left:
      return ArrowDirection::right;
    case Side::right:
      return ArrowDirection::left;
  }
  return ArrowDirection::down;
}

// The anchor sits on the box edge facing the target, nearer a corner when aligned to one. For
// topRight and a 200 × 40 box it is (0.85 * 200, 40) = (170, 40).
QPointF arrowAnchor(P p, QSizeF b) {
  const double w = b.width() > 0 ? b.width() : 100;
  const double h = b.height() > 0 ? b.height() : 40;
  const Side s = sideOf(p);
  const Align a = alignOf(p);
  if (s == Side::above || s == Side::below) {
    const double x = a == Align::start ? 0.15 * w : a == Align::end ? 0.85 * w : w / 2;
    return {x, s == Side::above ? h : 0};
  }
  const double y = a == Align::start ? 0.2 * h : a == Align::end ? 0.8 * h : h / 2;
  return {s == Side::left ? w : 0, y};
}

// The 23 side runs along the box's edge and the 18 side towards the target, so the two swap for
// sideways arrows.
QSizeF arrowBox(ArrowDirection d) {
  return d == ArrowDirection::up || d == ArrowDirection::down ? QSizeF(23, 18) : QSizeF(18, 23);
}

// A triangle whose tip is rounded by a curve starting `i` before the point. Upwards in a 23 × 18
// box, the curve runs from (10, 1.5) to (13, 1.5) with its control point at (11.5, 0), and the
// base lies at y = 18.
QPainterPath arrowPath(ArrowDirection d, QSizeF box) {
  const double w = box.width(), h = box.height(), i = 1.5;
  QPainterPath p;
  switch (d) {
    case ArrowDirection::up:
      p.moveTo(w / 2 - i, i);
      p.quadTo(w / 2, 0, w / 2 + i, i);
      p.lineTo(w, h);
      p.lineTo(0, h);
      break;
    case ArrowDirection::down:
      p.moveTo(0, 0);
      p.lineTo(w, 0);
      p.lineTo(w / 2 + i, h - i);
      p.quadTo(w / 2, h, w / 2 - i, h - i);
      break;
    case ArrowDirection::left:
      p.moveTo(i, h / 2 - i);
      p.quadTo(0, h / 2, i, h / 2 + i);
      p.lineTo(w, h);
      p.lineTo(w, 0);
      break;
    case ArrowDirection::right:
      p.moveTo(0, 0);
      p.lineTo(0, h);
      p.lineTo(w - i, h / 2 + i);
      p.quadTo(w, h / 2, w - i, h / 2 - i);
      break;
  }
  p.closeSubpath();
  return p;
}

// Goes clockwise from the end of the top-left corner. Qt measures arc angles counter-clockwise
// from three o'clock, so each corner sweeps -90, and each arc's rectangle is twice the radius wide
// because it bounds the full circle.
QPainterPath bubblePath(const QRectF& b, const QeltTooltipRadii& r) {
  QPainterPath p;
  p.moveTo(b.left() + r.topLeft, b.top());
  p.lineTo(b.right() - r.topRight, b.top());
  p.arcTo(QRectF(b.right() - 2 * r.topRight, b.top(), 2 * r.topRight, 2 * r.topRight), 90, -90);
  p.lineTo(b.right(), b.bottom() - r.bottomRight);
  p.arcTo(QRectF(b.right() - 2 * r.bottomRight, b.bottom() - 2 * r.bottomRight, 2 * r.bottomRight,
                 2 * r.bottomRight),
          0, -90);
  p.lineTo(b.left() + r.bottomLeft, b.bottom());
  p.arcTo(QRectF(b.left(), b.bottom() - 2 * r.bottomLeft, 2 * r.bottomLeft, 2 * r.bottomLeft), 270, -90);
  p.lineTo(b.left(), b.top() + r.topLeft);
  p.arcTo(QRectF(b.left(), b.top(), 2 * r.topLeft, 2 * r.topLeft), 180, -90);
  p.closeSubpath();
  return p;
}

}  // namespace zorva::tooltip
