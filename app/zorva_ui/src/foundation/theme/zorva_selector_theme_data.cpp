/*
 * Blends the selector's field, menu and option settings between two themes and looks them up for a
 * widget. Colours go through their own lerp, except the menu shadow colour, which sits in the main
 * record beside its blur and offset.
 */
#include "foundation/theme/zorva_selector_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaSelectorColors ZorvaSelectorColors::lerp(const ZorvaSelectorColors* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSelectorColors r;
  ZLC(background);
  ZLC(disabledBackground);
  ZLC(border);
  ZLC(openBorder);
  ZLC(label);
  ZLC(text);
  ZLC(mutedText);
  ZLC(chevron);
  ZLC(disabledChevron);
  ZLC(checkmark);
  return r;
}

const ZorvaSelectorThemeData& ZorvaSelectorThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaSelectorThemeData>(c);
}

ZorvaSelectorThemeData ZorvaSelectorThemeData::lerp(const ZorvaSelectorThemeData* other, double t) const {
  // A null other gives back a copy of this record for any t.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSelectorThemeData r;
  r.colors = colors.lerp(&o.colors, t);
  ZLD(defaultWidth);
  ZLD(fieldHeight);
  ZLD(fieldRadius);
  ZLD(borderWidth);
  ZLD(labelGap);
  ZLI(contentPadding);
  ZLD(menuGap);
  ZLD(menuMaxHeight);
  ZLI(menuPadding);
  ZLD(menuRadius);
  ZLD(optionHeight);
  ZLD(optionGap);
  ZLD(optionRadius);
  ZLD(checkmarkGap);
  ZLD(checkmarkSize);
  ZLC(menuShadowColor);
  ZLD(menuShadowBlur);
  // No macro handles offsets, so the blend is written out: from y 4 to y 8 at t 0.25 it gives 4 +
  // 4 * 0.25 = 5. Here t is not clamped, so a value above 1 overshoots the target.
  r.menuShadowOffset = menuShadowOffset + (o.menuShadowOffset - menuShadowOffset) * t;
  ZLT(chevronDuration);
  ZLS(labelStyle);
  ZLS(textStyle);
  return r;
}

}  // namespace zorva::ui
