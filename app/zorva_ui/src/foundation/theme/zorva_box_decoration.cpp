/*
 * Paints a rounded box in layers, shadows first, then the fill, then the border on top, and blends
 * two decorations for a transition.
 */
#include "foundation/theme/zorva_box_decoration.h"

#include <QPainterPath>

namespace zorva::ui {

void ZorvaBoxDecoration::paint(QPainter& p, const QRectF& box) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Limits the radius to half the shorter side: 1000 on a 200 x 40 box becomes 20, a pill shape.
  double r = std::min(radius, std::min(box.width(), box.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  for (const auto& s : shadows) {
    QPainterPath sp;
    sp.addRoundedRect(box.translated(s.offset), r, r);
    p.fillPath(sp, s.color);
  }
  if (hasGradient()) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    // Three colours land at 0, 0.5 and 1. A single colour is put at 0, since the formula would
    // divide by zero.
    for (size_t i = 0; i < gradient.size(); ++i)
      g.setColorAt(gradient.size() == 1 ? 0 : static_cast<double>(i) / (gradient.size() - 1), gradient[i]);
    p.fillPath(path, g);
  } else if (color && color->alpha() > 0) {
    p.fillPath(path, *color);
  }
  if (borderColor && borderWidth > 0) {
    double w = borderWidth;
    p.setPen(QPen(*borderColor, w));
    p.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside the box. Width 2 and radius 20 give an inset of 1 and radius 19.
    double rr = std::max(0.0, r - w / 2);
    p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), rr, rr);
  }
  p.restore();
}

ZorvaBoxDecoration ZorvaBoxDecoration::lerp(const ZorvaBoxDecoration& a, const ZorvaBoxDecoration& b,
                                            double t) {
  // What is not blended below, such as gradient, shadows and a border colour present on one side
  // only, switches at the halfway point.
  ZorvaBoxDecoration r = t < 0.5 ? a : b;
  QColor ca = a.color.value_or(Qt::transparent), cb = b.color.value_or(Qt::transparent);
  if (a.color || b.color) r.color = lerpColor(ca, cb, t);
  if (a.borderColor && b.borderColor) r.borderColor = lerpColor(*a.borderColor, *b.borderColor, t);
  r.borderWidth = lerpDouble(a.borderWidth, b.borderWidth, t);
  r.radius = lerpDouble(a.radius, b.radius, t);
  return r;
}

}  // namespace zorva::ui
