/*
 * Looks up the theme records of cards, avatars, list items and empty states for a widget, and
 * blends two records of one type for a theme transition. Every blend returns a copy of its own
 * record when there is no other one, and otherwise fills a fresh record field by field. Nested
 * decorations, colour sets and size styles are blended as units of their own.
 */
#include "foundation/theme/zorva_display_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaCardThemeData& ZorvaCardThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaCardThemeData>(c);
}
std::optional<Duration> ZorvaCardThemeData::animationDurationOverrideOf(const QWidget* c) {
  const auto* r = ZorvaTheme::of(c).find<ZorvaCardThemeData>();
  // Empty when the record is missing as well as when it leaves the duration unset.
  return r ? r->animationDuration : std::nullopt;
}
ZorvaCardThemeData ZorvaCardThemeData::lerp(const ZorvaCardThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // The fresh record holds defaults until each field is assigned, so a new field without a line
  // here would lose the values of both sides.
  ZorvaCardThemeData r;
  r.decoration = ZorvaBoxDecoration::lerp(decoration, o.decoration, t);
  // Two decorations blend smoothly. If one side has none there is no partner to blend with, so the
  // value switches at t = 0.5 and can be unset for one half of the transition.
  if (selectedDecoration && o.selectedDecoration)
    r.selectedDecoration = ZorvaBoxDecoration::lerp(*selectedDecoration, *o.selectedDecoration, t);
  else
    r.selectedDecoration = t < 0.5 ? selectedDecoration : o.selectedDecoration;
  // These macros are given only the field name, so the locals have to be called r, o and t.
  ZLC(hoverColor);
  ZLC(pressedColor);
  ZLD(disabledOpacity);
  r.animationDuration = lerpOptionalDuration(animationDuration, o.animationDuration, t);
  return r;
}

const ZorvaAvatarThemeData& ZorvaAvatarThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaAvatarThemeData>(c);
}
ZorvaAvatarThemeData ZorvaAvatarThemeData::lerp(const ZorvaAvatarThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaAvatarThemeData r;
  ZLC(backgroundColor);
  ZLC(iconColor);
  // Blends the two numbers of an avatar size by position, diameter first and icon size second,
  // matching the order of the fields.
  auto ls = [t](const ZorvaAvatarSizeStyle& a, const ZorvaAvatarSizeStyle& b) {
    return ZorvaAvatarSizeStyle{lerpDouble(a.diameter, b.diameter, t), lerpDouble(a.iconSize, b.iconSize, t)};
  };
  r.smallSizeStyle = ls(smallSizeStyle, o.smallSizeStyle);
  r.mediumSizeStyle = ls(mediumSizeStyle, o.mediumSizeStyle);
  r.largeSizeStyle = ls(largeSizeStyle, o.largeSizeStyle);
  return r;
}

ZorvaListItemColors ZorvaListItemColors::lerp(const ZorvaListItemColors* other, double t) const {
  // The list item record passes the address of a member, which is not null; this check serves
  // callers that have no second colour set.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaListItemColors r;
  ZLC(background);
  ZLC(hoverBackground);
  ZLC(pressedBackground);
  ZLC(dividerColor);
  ZLC(titleColor);
  ZLC(subtitleColor);
  ZLC(chevronColor);
  return r;
}

const ZorvaListItemThemeData& ZorvaListItemThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaListItemThemeData>(c);
}
std::optional<Duration> ZorvaListItemThemeData::animationDurationOverrideOf(const QWidget* c) {
  const auto* r = ZorvaTheme::of(c).find<ZorvaListItemThemeData>();
  return r ? r->animationDuration : std::nullopt;
}
ZorvaListItemThemeData ZorvaListItemThemeData::lerp(const ZorvaListItemThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaListItemThemeData r;
  r.colors = colors.lerp(&o.colors, t);
  ZLS(primaryTitleStyle);
  ZLS(secondaryTitleStyle);
  ZLS(subtitleStyle);
  ZLI(padding);
  ZLD(trailingSpacing);
  ZLD(subtitleSpacing);
  ZLD(chevronSize);
  ZLD(dividerWidth);
  ZLD(disabledOpacity);
  // The duration may be unset on either side, so it goes through the optional variant instead of
  // the number macro.
  r.animationDuration = lerpOptionalDuration(animationDuration, o.animationDuration, t);
  return r;
}

const ZorvaEmptyStateThemeData& ZorvaEmptyStateThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaEmptyStateThemeData>(c);
}
ZorvaEmptyStateThemeData ZorvaEmptyStateThemeData::lerp(const ZorvaEmptyStateThemeData* other,
                                                        double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // This record has no duration to blend; sizes, spacings, the icon box colour and the two text
  // styles are covered.
  ZorvaEmptyStateThemeData r;
  ZLD(maxWidth);
  ZLD(iconBoxSize);
  ZLD(iconBoxSpacing);
  ZLC(iconBoxColor);
  ZLD(iconBoxRadius);
  ZLD(iconSize);
  ZLD(textSpacing);
  ZLD(actionSpacing);
  ZLS(titleTextStyle);
  ZLS(descriptionTextStyle);
  return r;
}

}  // namespace zorva::ui
