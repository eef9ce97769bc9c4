/*
 * Holds the default colours, sizes, spacings and text styles of four components as plain value
 * records. A widget gets its record through the static of(), and lerp() returns a blended record
 * for position t between this one and another. The list item keeps its colours in a nested record
 * with a lerp of its own, while the avatar sizes are small nested values that compare member by
 * member. A duration held as an optional may stay empty, which is distinct from a duration of
 * zero.
 */
#pragma once
// Theme records of the card, avatar, list item and empty state.
#include <optional>

#include "foundation/theme/zorva_box_decoration.h"
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaCardThemeData {
  ZorvaBoxDecoration decoration;
  // May be empty, so test it before dereferencing; an empty value means the theme gives no
  // separate decoration for the selected state.
  std::optional<ZorvaBoxDecoration> selectedDecoration;
  QColor hoverColor = argb(0xFFF9F9F9);
  QColor pressedColor = argb(0xFFE7E6EA);
  std::optional<Duration> animationDuration;
  double disabledOpacity = 0.38;
  static const ZorvaCardThemeData& of(const QWidget* c);
  static std::optional<Duration> animationDurationOverrideOf(const QWidget* c);
  ZorvaCardThemeData lerp(const ZorvaCardThemeData* other, double t) const;
};

// The presets below fill the members by position, so {24, 16} is a diameter of 24 with an icon of
// 16. Swapping the two declarations would silently exchange the values. The defaults equal the
// medium preset.
struct ZorvaAvatarSizeStyle {
  double diameter = 36;
  double iconSize = 20;
  bool operator==(const ZorvaAvatarSizeStyle&) const = default;
};

struct ZorvaAvatarThemeData {
  QColor backgroundColor = argb(0xFFE7E6EA);
  QColor iconColor = argb(0xFFFFFFFF);
  ZorvaAvatarSizeStyle smallSizeStyle{24, 16};
  ZorvaAvatarSizeStyle mediumSizeStyle{36, 20};
  ZorvaAvatarSizeStyle largeSizeStyle{44, 24};
  static const ZorvaAvatarThemeData& of(const QWidget* c);
  ZorvaAvatarThemeData lerp(const ZorvaAvatarThemeData* other, double t) const;
};

struct ZorvaListItemColors {
  QColor background = argb(0xFFFFFFFF);
  QColor hoverBackground = argb(0xFFF9F9F9);
  QColor pressedBackground = argb(0xFFE7E6EA);
  // Same value as pressedBackground, so with these defaults a divider does not stand out against a
  // pressed row.
  QColor dividerColor = argb(0xFFE7E6EA);
  QColor titleColor = argb(0xFF1E1C23);
  QColor subtitleColor = argb(0xFFA8A7B0);
  QColor chevronColor = argb(0xFF1E1C23);
  ZorvaListItemColors lerp(const ZorvaListItemColors* other, double t) const;
};

struct ZorvaListItemThemeData {
  ZorvaListItemColors colors;
  ZorvaTextStyle primaryTitleStyle = ZorvaTextStyle::of(14, 600, 18);
  ZorvaTextStyle secondaryTitleStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaTextStyle subtitleStyle = ZorvaTextStyle::of(12, 500, 16);
  ZorvaInsets padding = ZorvaInsets::symmetric(0, 20);
  double trailingSpacing = 16;
  double subtitleSpacing = 4;
  double chevronSize = 20;
  double dividerWidth = 1.0;
  std::optional<Duration> animationDuration;
  double disabledOpacity = 0.38;
  static const ZorvaListItemThemeData& of(const QWidget* c);
  static std::optional<Duration> animationDurationOverrideOf(const QWidget* c);
  ZorvaListItemThemeData lerp(const ZorvaListItemThemeData* other, double t) const;
};

struct ZorvaEmptyStateThemeData {
  double maxWidth = 360;
  double iconBoxSize = 60;
  double iconBoxSpacing = 8;
  QColor iconBoxColor = argb(0xFFF9F9F9);
  // Half of iconBoxSize is 30, so 1000 asks for a fully round box and still does so if the box
  // grows.
  double iconBoxRadius = 1000;
  double iconSize = 20;
  double textSpacing = 8;
  double actionSpacing = 20;
  ZorvaTextStyle titleTextStyle = ZorvaTextStyle::of(14, 600, 18).withColor(argb(0xFF1E1C23));
  ZorvaTextStyle descriptionTextStyle = ZorvaTextStyle::of(14, 500, 20).withColor(argb(0xFFA8A7B0));
  static const ZorvaEmptyStateThemeData& of(const QWidget* c);
  ZorvaEmptyStateThemeData lerp(const ZorvaEmptyStateThemeData* other, double t) const;
};

}  // namespace zorva::ui
