/*
 * Blends and looks up the checkbox, radio and switch records, and works out fill colours for
 * pointer states. The checkbox and switch records pass their nested colours to a separate lerp,
 * while the radio blends its colours inline. The two colour functions at the end do not use those
 * records: they read the semantic theme of the given widget and pick one colour, testing pressed
 * before hovered.
 */
#include "foundation/theme/zorva_selection_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaCheckboxColors ZorvaCheckboxColors::lerp(const ZorvaCheckboxColors* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // Starts from the header's defaults, so a colour left out below would show its default during a
  // blend.
  ZorvaCheckboxColors r;
  ZLC(checkedFill);
  ZLC(disabledCheckedFill);
  ZLC(checkMark);
  ZLC(uncheckedFill);
  ZLC(disabledUncheckedFill);
  ZLC(uncheckedBorder);
  ZLC(labelText);
  ZLC(descriptionText);
  ZLC(disabledText);
  return r;
}

const ZorvaCheckboxThemeData& ZorvaCheckboxThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaCheckboxThemeData>(c);
}
ZorvaCheckboxThemeData ZorvaCheckboxThemeData::lerp(const ZorvaCheckboxThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaCheckboxThemeData r;
  r.colors = colors.lerp(&o.colors, t);
  ZLS(labelStyle);
  ZLS(descriptionStyle);
  ZLD(size);
  ZLD(radius);
  ZLD(checkedBorderWidth);
  ZLD(uncheckedBorderWidth);
  ZLD(gap);
  ZLD(descriptionGap);
  ZLI(padding);
  ZLD(surfaceRadius);
  return r;
}

const ZorvaRadioThemeData& ZorvaRadioThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaRadioThemeData>(c);
}
ZorvaRadioThemeData ZorvaRadioThemeData::lerp(const ZorvaRadioThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaRadioThemeData r;
  ZLC(selectedColor);
  ZLC(disabledSelectedColor);
  ZLC(unselectedColor);
  ZLS(labelStyle);
  ZLS(descriptionStyle);
  ZLD(size);
  ZLD(selectedRingWidth);
  ZLD(unselectedRingWidth);
  ZLD(gap);
  ZLD(descriptionGap);
  ZLI(padding);
  ZLD(surfaceRadius);
  ZLD(disabledIndicatorOpacity);
  ZLD(disabledTextOpacity);
  ZLT(textFadeDuration);
  return r;
}

ZorvaSwitchColors ZorvaSwitchColors::lerp(const ZorvaSwitchColors* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSwitchColors r;
  ZLC(activeTrack);
  ZLC(inactiveTrack);
  ZLC(disabledActiveTrack);
  ZLC(disabledInactiveTrack);
  ZLC(thumb);
  ZLC(thumbShadow);
  ZLC(inactiveThumbBorder);
  ZLC(disabledActiveThumbBorder);
  ZLC(disabledInactiveThumbBorder);
  return r;
}

const ZorvaSwitchThemeData& ZorvaSwitchThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaSwitchThemeData>(c);
}
ZorvaSwitchThemeData ZorvaSwitchThemeData::lerp(const ZorvaSwitchThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSwitchThemeData r;
  // Passes the address of a member, so the null branch of the colour lerp is not taken here.
  r.colors = colors.lerp(&o.colors, t);
  ZLD(trackWidth);
  ZLD(trackHeight);
  ZLD(thumbSize);
  ZLD(trackBorderWidth);
  ZLD(thumbInset);
  ZLD(thumbBorderWidth);
  ZLD(thumbShadowBlur);
  ZLT(thumbDuration);
  return r;
}

// For an accent fill, base matters only at rest, because the hover and pressed colours come from
// the theme's tokens. Set usesAccent only when base is the accent colour, or the fill changes to
// an unrelated colour under the pointer.
QColor zorvaDarkenedFill(const QWidget* context, const QColor& base, bool usesAccent, bool hovered,
                         bool pressed) {
  const auto& sem = ZorvaSemanticThemeData::of(context);
  // Pressed is tested first because a pressed control is usually hovered as well. Without the
  // accent, a blend of 0.16 toward black takes a channel of 200 to about 168, against about 184
  // for the 0.08 of hover.
  if (pressed) return usesAccent ? sem.accentPressed : lerpColor(base, argb(0xFF000000), 0.16);
  if (hovered) return usesAccent ? sem.accentHover : lerpColor(base, argb(0xFF000000), 0.08);
  return base;
}

QColor zorvaNeutralSurface(const QWidget* context, bool hovered, bool pressed) {
  const auto& sem = ZorvaSemanticThemeData::of(context);
  if (pressed) return sem.pressedBackground;
  if (hovered) return sem.hoverBackground;
  // Made from the hover colour and not from a fixed transparent one, so the resting and hover
  // states stay tied to the same theme token.
  return zorvaTransparentInteractionColor(sem.hoverBackground);
}

}  // namespace zorva::ui
