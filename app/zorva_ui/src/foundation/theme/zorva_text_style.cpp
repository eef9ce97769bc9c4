/*
 * Combines, blends and turns text styles into fonts, treating an unset attribute as distinct from
 * a set one.
 */
#include "foundation/theme/zorva_text_style.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

#include "foundation/theme/zorva_fonts.h"
#include "foundation/theme/zorva_values.h"

namespace zorva::ui {

ZorvaTextStyle ZorvaTextStyle::merge(const ZorvaTextStyle& o) const {
  ZorvaTextStyle s = *this;
  if (o.fontSize) s.fontSize = o.fontSize;
  // Presence is tested, not the value, so a set underline of false does override true.
  if (o.fontWeight) s.fontWeight = o.fontWeight;
  if (o.height) s.height = o.height;
  if (o.color) s.color = o.color;
  if (o.underline) s.underline = o.underline;
  return s;
}

QFont ZorvaTextStyle::font() const {
  ensureZorvaFonts();
  QFont f;
  f.setFamilies(zorvaFontFamilies());
  // Pixel sizes are whole and must be positive: 13.5 becomes 14, and 0 becomes 1.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(effectiveSize()))));
  f.setWeight(static_cast<QFont::Weight>(fontWeight.value_or(400)));
  f.setUnderline(underline.value_or(false));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

ZorvaTextStyle ZorvaTextStyle::lerp(const ZorvaTextStyle& a, const ZorvaTextStyle& b, double t) {
  ZorvaTextStyle r = t < 0.5 ? a : b;
  if (a.fontSize && b.fontSize) r.fontSize = lerpDouble(*a.fontSize, *b.fontSize, t);
  // Weights are rounded to hundreds: from 500 to 600, t = 0.4 gives 540 and so 500, while 0.5
  // gives 600. An attribute set on one side only comes from the side nearer to t.
  if (a.fontWeight && b.fontWeight)
    r.fontWeight = static_cast<int>(std::lround(lerpDouble(*a.fontWeight, *b.fontWeight, t) / 100.0) * 100);
  if (a.height && b.height) r.height = lerpDouble(*a.height, *b.height, t);
  if (a.color && b.color) r.color = lerpColor(*a.color, *b.color, t);
  return r;
}

}  // namespace zorva::ui
