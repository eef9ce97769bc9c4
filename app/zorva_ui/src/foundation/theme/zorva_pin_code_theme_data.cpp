/*
 * Finds the PIN entry record for a widget and blends two such records, animation time included,
 * into a new one.
 */
#include "foundation/theme/zorva_pin_code_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaPinCodeThemeData& ZorvaPinCodeThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaPinCodeThemeData>(c);
}

ZorvaPinCodeThemeData ZorvaPinCodeThemeData::lerp(const ZorvaPinCodeThemeData* other, double t) const {
  // A null other yields a plain copy, with t ignored.
  if (!other) return *this;
  const auto& o = *other;
  // A field without a line below would keep the header's default during a blend.
  ZorvaPinCodeThemeData r;
  ZLC(background);
  ZLC(border);
  ZLC(activeBorder);
  ZLC(digitColor);
  ZLS(digitStyle);
  ZLS(resendStyle);
  ZLC(resendColor);
  ZLD(maxWidth);
  ZLD(digitSize);
  ZLD(radius);
  ZLD(borderWidth);
  ZLD(caretHeight);
  ZLD(caretWidth);
  ZLT(animationDuration);
  ZLD(footerGap);
  return r;
}

}  // namespace zorva::ui
