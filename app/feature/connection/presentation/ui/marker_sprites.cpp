/*
 * Draws the home map's markers and keeps each finished picture in a hash keyed by its look.
 * sprite() first compares a stamp of theme colours and the pixel ratio with those of the previous
 * call and empties the hash if either differs, then returns the stored image or has paint() draw a
 * new one. paint() itself holds no state and works in logical units, so it serves an image or a
 * widget's painter alike.
 */
#include "feature/connection/presentation/ui/marker_sprites.h"

#include <QPainter>
#include <QWidget>

#include "component/asset/svg_image.h"
#include "core/theme/theme_accessor.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr double kBadgeSide = 18;

QColor markerBackground(const QWidget* w, const MarkerLook& look) {
  const auto& sem = ui::ZorvaSemanticThemeData::of(w);
  const auto& c = colorsOf(w);
  if (!look.selected) {
    if (look.interaction == MarkerInteraction::pressed) return ui::argb(0xFFE7E6EA);
    if (look.interaction == MarkerInteraction::hovered) return sem.hoverBackground;
    return Qt::white;
  }
  const QColor base = c.purple500;
  if (look.interaction == MarkerInteraction::pressed) return c.purple700;
  if (look.interaction == MarkerInteraction::hovered)
    return base == sem.accent ? sem.accentHover : sem.inverseHover;
  return base;
}

// Packs a look into one number: selected in bit 0, busy in bit 1, interaction from bit 2, node
// count from bit 8. Three nodes, busy and hovered give 768 + 4 + 2 = 774. A new field that changes
// the picture needs bits of its own here, or two looks would share one image.
quint64 lookKey(const MarkerLook& look) {
  return quint64(std::min(look.nodeCount, 1 << 20)) << 8 | quint64(look.interaction) << 2 |
         quint64(look.busy) << 1 | quint64(look.selected);
}
}  // namespace

void MarkerSprites::paint(QPainter& p, const QWidget* w, const MarkerLook& look) {
  const auto& c = colorsOf(w);
  p.save();
  // The shifted shadow reaches down to y 38 while the square ends at 34; the clip keeps it from
  // spilling over the neighbourhood.
  p.setClipRect(QRectF(0, 0, kSide, kSide));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The shadow, 4 below the button.
  const QRectF button = buttonRect();
  const QRectF pin = button.translated(0, 4);
  const double blur = shadowBlur(look.nodeCount);
  // Four stacked ellipses imitate a blur: they overlap in the middle and thin out at the rim. With
  // blur 8 they grow by 1, 2, 3 and 4 in all, half of that on each side.
  for (int i = 0; i < 4; ++i) {
    const double grow = blur * (i + 1) / 8.0;
    p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * shadowAlpha(look.nodeCount) / 4)));
    p.drawEllipse(pin.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2));
  }
  p.setBrush(markerBackground(w, look));
  p.drawEllipse(button.adjusted(0.5, 0.5, -0.5, -0.5));
  // Selected wins over busy for the pin's colour; the badge below looks at busy alone.
  const std::optional<QColor> tint = look.selected ? std::optional<QColor>(c.iconInverse)
                                     : look.busy   ? std::optional<QColor>(c.grey300)
                                                   : std::nullopt;
  paintSvg(p, QRectF(button.center() - QPointF(11, 11), QSizeF(22, 22)), assets::svg::marker, tint);
  if (look.nodeCount > 1) {
    // The badge hugs the top right corner; the count ends 5.5 from its right edge.
    const QRectF badge(kSide - kBadgeSide, 0, kBadgeSide, kBadgeSide);
    paintSvg(p, badge, look.busy ? assets::svg::markerIndicatorBusy : assets::svg::markerIndicator);
    auto style = textOf(w).caption.withWeight(500).withColor(c.textInverse);
    style.height = 1.5;
    const QString text = QString::number(look.nodeCount);
    const double tw = ui::textWidth(text, style);
    ui::drawParagraph(p, QRectF(badge.right() - 5.5 - tw, -1.5, tw + 1, style.lineHeight()), text, style,
                      *style.color);
  }
  p.restore();
}

const QImage& MarkerSprites::sprite(const QWidget* w, const MarkerLook& look) {
  // A theme change shows as other colours: start afresh.
  const auto& c = colorsOf(w);
  const auto& sem = ui::ZorvaSemanticThemeData::of(w);
  const quint64 stamp =
      qHashMulti(0, c.purple500.rgba(), c.purple700.rgba(), c.iconInverse.rgba(), c.grey300.rgba(),
                 c.textInverse.rgba(), sem.hoverBackground.rgba(), sem.accentHover.rgba());
  // Images are stored in device pixels, so a window moved to a screen with another ratio needs new
  // ones.
  const qreal ratio = w->devicePixelRatioF();
  if (stamp != themeStamp_ || ratio != ratio_) {
    images_.clear();
    themeStamp_ = stamp;
    ratio_ = ratio;
  }
  const quint64 key = lookKey(look);
  auto it = images_.find(key);
  if (it != images_.end()) return *it;
  QImage img(QSize(kSide, kSide) * ratio, QImage::Format_ARGB32_Premultiplied);
  // Set before painting, so that paint() can go on in 34 by 34 units: at ratio 2 the image has 68
  // pixels a side.
  img.setDevicePixelRatio(ratio);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    paint(p, w, look);
  }
  // The reference points into the hash. Draw it before the next sprite() call, which may clear or
  // rehash the images.
  return *images_.insert(key, std::move(img));
}

}  // namespace zorva
