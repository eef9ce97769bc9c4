/*
 * Looks up the button theme records for a widget and blends two records of the same type field by
 * field, as a theme transition needs. Colours and numbers go through the two short macros, while
 * text styles, insets, size styles and the optional duration use their own blend functions. Each
 * blend builds a new record and leaves both inputs as they are.
 */
#include "foundation/theme/zorva_button_theme_data.h"

#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaButtonThemeData& ZorvaButtonThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaButtonThemeData>(c);
}

std::optional<Duration> ZorvaButtonThemeData::animationDurationOverrideOf(const QWidget* c) {
  // The result is empty both when the theme holds no such record and when the record sets no
  // duration, so a caller cannot tell the two apart.
  const auto* r = ZorvaTheme::of(c).find<ZorvaButtonThemeData>();
  return r ? r->animationDuration : std::nullopt;
}

// Both macros expect locals named r, o and t and a field of the same name on both sides, so they
// work only inside the lerp methods below.
#define LC(f) r.f = lerpColor(f, o.f, t)
#define LD(f) r.f = lerpDouble(f, o.f, t)

ZorvaButtonThemeData ZorvaButtonThemeData::lerp(const ZorvaButtonThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // Starts from the defaults, not from either side. A field added to the record needs its own line
  // here, or the blend would show its default value.
  ZorvaButtonThemeData r;
  LC(filledBackground);
  LC(filledHoverBackground);
  LC(filledPressedBackground);
  LC(filledForeground);
  LC(filledHoverForeground);
  LC(filledPressedForeground);
  LC(outlinedBackground);
  LC(outlinedHoverBackground);
  LC(outlinedPressedBackground);
  LC(outlinedForeground);
  LC(outlinedHoverForeground);
  LC(outlinedPressedForeground);
  LC(outlinedBorderColor);
  LC(filledDisabledBackground);
  LC(filledDisabledForeground);
  LC(outlinedDisabledBackground);
  LC(outlinedDisabledForeground);
  LC(progressColor);
  LD(borderRadius);
  LD(borderWidth);
  LD(iconSpacing);
  LD(iconSize);
  r.animationDuration = lerpOptionalDuration(animationDuration, o.animationDuration, t);
  r.largeSizeStyle = largeSizeStyle.lerp(o.largeSizeStyle, t);
  r.mediumSizeStyle = mediumSizeStyle.lerp(o.mediumSizeStyle, t);
  r.miniSizeStyle = miniSizeStyle.lerp(o.miniSizeStyle, t);
  return r;
}

const ZorvaTextButtonThemeData& ZorvaTextButtonThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaTextButtonThemeData>(c);
}

ZorvaTextButtonThemeData ZorvaTextButtonThemeData::lerp(const ZorvaTextButtonThemeData* other,
                                                        double t) const {
  // Without a counterpart there is nothing to blend towards, so the record comes back unchanged
  // for any t.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaTextButtonThemeData r;
  LC(background);
  LC(hoverBackground);
  LC(pressedBackground);
  LC(foreground);
  LC(hoverForeground);
  LC(pressedForeground);
  LC(disabledForeground);
  LC(shadowColor);
  LD(hoverElevation);
  LD(pressedElevation);
  LD(borderRadius);
  r.textStyle = ZorvaTextStyle::lerp(textStyle, o.textStyle, t);
  r.padding = ZorvaInsets::lerp(padding, o.padding, t);
  return r;
}

ZorvaLinkButtonThemeData ZorvaLinkButtonThemeData::lerp(const ZorvaLinkButtonThemeData* other,
                                                        double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaLinkButtonThemeData r;
  LC(foreground);
  LC(hoverForeground);
  LD(iconSize);
  r.smallTextStyle = ZorvaTextStyle::lerp(smallTextStyle, o.smallTextStyle, t);
  r.mediumTextStyle = ZorvaTextStyle::lerp(mediumTextStyle, o.mediumTextStyle, t);
  r.largeTextStyle = ZorvaTextStyle::lerp(largeTextStyle, o.largeTextStyle, t);
  return r;
}

}  // namespace zorva::ui
