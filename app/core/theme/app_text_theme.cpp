/*
 * Turns the style table into a full record, either built fresh from a font family list or blended
 * from two records; both run one statement per table row.
 */
#include "core/theme/app_text_theme.h"

namespace zorva {

AppTextTheme AppTextTheme::create(const QStringList& fontFamilies, double textScale) {
  AppTextTheme r;
// The height factor stays unscaled: heading1 at scale 2 has size 56 and factor 32/28, so its line
// becomes 64.
#define ZORVA_APP_TEXT_CREATE(name, weight, size, line, underline) \
  r.name = appBaseStyle(fontFamilies, weight, (size) * textScale, double(line) / (size), underline);
  ZORVA_APP_TEXT_STYLES(ZORVA_APP_TEXT_CREATE)
#undef ZORVA_APP_TEXT_CREATE
  return r;
}

AppTextTheme AppTextTheme::lerp(const AppTextTheme* other, double t) const {
  if (!other) return *this;
  AppTextTheme r;
#define ZORVA_APP_TEXT_LERP(name, weight, size, line, underline) \
  r.name = AppTextStyle::lerp(name, other->name, t);
  ZORVA_APP_TEXT_STYLES(ZORVA_APP_TEXT_LERP)
#undef ZORVA_APP_TEXT_LERP
  return r;
}

}  // namespace zorva
