/*
 * Blends two sets of input or text area settings field by field and looks up the input record for
 * a widget. Each lerp starts with a default-constructed result and overwrites it through the
 * macros, which rely on the local names o, t and r. A field added to a record must be added to its
 * lerp too, or the blend shows the default value instead of one between the two themes.
 */
#include "foundation/theme/zorva_input_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaInputColors ZorvaInputColors::lerp(const ZorvaInputColors* other, double t) const {
  // Without a counterpart there is nothing to blend toward, so the record comes back unchanged
  // whatever t is.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaInputColors r;
  ZLC(background);
  ZLC(disabledBackground);
  ZLC(border);
  ZLC(activeBorder);
  ZLC(error);
  ZLC(requiredMark);
  ZLC(text);
  ZLC(placeholder);
  ZLC(disabledText);
  ZLC(label);
  ZLC(disabledLabel);
  ZLC(descriptionText);
  ZLC(visibilityIcon);
  ZLC(clearIcon);
  ZLC(clearIconActive);
  ZLC(disabledIcon);
  return r;
}

const ZorvaInputThemeData& ZorvaInputThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaInputThemeData>(c);
}

ZorvaInputThemeData ZorvaInputThemeData::lerp(const ZorvaInputThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaInputThemeData r;
  // The address of a member is never null, so the nested call does not take its early return.
  r.colors = colors.lerp(&o.colors, t);
  ZLS(textStyle);
  ZLS(labelStyle);
  ZLS(requiredMarkStyle);
  ZLS(descriptionStyle);
  ZLD(height);
  ZLI(contentPadding);
  ZLD(radius);
  ZLD(borderWidth);
  ZLD(activeBorderWidth);
  ZLD(labelGap);
  ZLD(errorOrDisabledLabelGap);
  ZLD(descriptionGap);
  ZLD(requiredMarkGap);
  ZLD(errorIconGap);
  ZLD(errorIconSize);
  ZLD(passwordActionGap);
  ZLD(clearGapActive);
  ZLD(clearGap);
  ZLD(clearTrailingGap);
  ZLD(trailingEndPadding);
  ZLD(actionSize);
  ZLD(dividerWidth);
  ZLD(dividerHeight);
  ZLD(cursorHeight);
  ZLD(cursorWidth);
  ZLD(cursorRadius);
  ZLT(animationDuration);
  return r;
}

// This record is flat: its colours are blended here directly and not through a nested colour
// record.
ZorvaTextAreaThemeData ZorvaTextAreaThemeData::lerp(const ZorvaTextAreaThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaTextAreaThemeData r;
  ZLC(background);
  ZLC(border);
  ZLC(activeBorder);
  ZLC(text);
  ZLC(placeholder);
  ZLC(label);
  ZLC(requiredMark);
  ZLS(textStyle);
  ZLS(labelStyle);
  ZLS(requiredMarkStyle);
  ZLD(minHeight);
  ZLI(contentPadding);
  ZLD(radius);
  ZLD(borderWidth);
  ZLD(lengthA);
  ZLD(lengthB);
  ZLD(lengthC);
  ZLD(cursorHeight);
  ZLD(cursorWidth);
  ZLD(cursorRadius);
  return r;
}

}  // namespace zorva::ui
