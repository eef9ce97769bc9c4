/*
 * Extends the base text style with a list of font families, carrying it through font creation,
 * interpolation and construction.
 */
#include "core/theme/app_text_style.h"

#include <cmath>

#include "foundation/theme/zorva_fonts.h"

namespace zorva {

QStringList bundledFontFamilies(const QStringList& families) {
  // Order is preference: "Manrope", "Arial" becomes "Manrope [ZRVA]", "Manrope", "Arial".
  QStringList out;
  for (const QString& family : families) {
    // The bundled copy first; where the system has none, the plain name is it.
    if (family == QLatin1String("Manrope")) out << QStringLiteral("Manrope [ZRVA]");
    out << family;
  }
  return out;
}

QFont AppTextStyle::font() const {
  ui::ensureZorvaFonts();
  QFont f = ui::ZorvaTextStyle::font();
  f.setFamilies(bundledFontFamilies(fontFamilies));
  return f;
}

AppTextStyle AppTextStyle::lerp(const AppTextStyle& a, const AppTextStyle& b, double t) {
  AppTextStyle r;
  // The base interpolation fills just the inherited fields, so the families are set separately.
  // Names cannot be blended, so they switch at the midpoint: 0.49 uses a's, 0.5 uses b's.
  static_cast<ui::ZorvaTextStyle&>(r) = ui::ZorvaTextStyle::lerp(a, b, t);
  r.fontFamilies = t < 0.5 ? a.fontFamilies : b.fontFamilies;
  return r;
}

AppTextStyle appBaseStyle(const QStringList& fontFamilies, int weight, double size, double heightFactor,
                          bool underline) {
  AppTextStyle s;
  s.fontSize = size;
  s.fontWeight = weight;
  s.height = heightFactor;
  s.underline = underline;
  s.fontFamilies = fontFamilies;
  return s;
}

}  // namespace zorva
