/*
 * Holds the colours, measures and text styles of the buttons as plain value records, each with a
 * method that blends it with another of its type. The two records that widgets look up carry
 * usable defaults, while the link record starts out blank. The filled and outlined variants share
 * one record, which nests a size style for each of its three sizes.
 */
#pragma once
// Theme records of the three buttons.
#include <limits>
#include <optional>

#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

// A forward declaration is enough, as widgets appear here only as pointers.
class QWidget;

namespace zorva::ui {

inline std::optional<double> lerpOptionalWidth(std::optional<double> a, std::optional<double> b, double t) {
  if (!a && !b) return std::nullopt;
  double x = a.value_or(0), y = b.value_or(0);
  if (std::isinf(x) || std::isinf(y)) return t < 0.5 ? a : b;
  return lerpDouble(x, y, t);
}

struct ZorvaButtonSizeStyle {
  double height = 44;
  double minWidth = 88;
  ZorvaInsets padding = ZorvaInsets::symmetric(16, 12);
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(16, 600, 20);
  std::optional<double> width;  // infinity fills the parent
  bool operator==(const ZorvaButtonSizeStyle&) const = default;
  // The result is filled by position, as are the size defaults of the button record. A new or
  // moved field must keep the same order in all of these places.
  ZorvaButtonSizeStyle lerp(const ZorvaButtonSizeStyle& o, double t) const {
    return {lerpDouble(height, o.height, t), lerpDouble(minWidth, o.minWidth, t),
            ZorvaInsets::lerp(padding, o.padding, t), ZorvaTextStyle::lerp(textStyle, o.textStyle, t),
            lerpOptionalWidth(width, o.width, t)};
  }
};

struct ZorvaButtonThemeData {
  // The top byte of a colour is its alpha: FF is opaque, 00 draws nothing.
  QColor filledBackground = argb(0xFF4F46E5);
  QColor filledHoverBackground = argb(0xFF4224C4);
  QColor filledPressedBackground = argb(0xFF3518A1);
  QColor filledForeground = argb(0xFFFFFFFF);
  QColor filledHoverForeground = argb(0xFFFFFFFF);
  QColor filledPressedForeground = argb(0xFFFFFFFF);
  QColor outlinedBackground = argb(0xFFFFFFFF);
  QColor outlinedHoverBackground = argb(0xFFF9F9F9);
  QColor outlinedPressedBackground = argb(0xFFE7E6EA);
  QColor outlinedForeground = argb(0xFF1E1C23);
  QColor outlinedHoverForeground = argb(0xFF1E1C23);
  QColor outlinedPressedForeground = argb(0xFF1E1C23);
  QColor outlinedBorderColor = argb(0xFFE7E6EA);
  QColor filledDisabledBackground = argb(0xFFE5E7EB);
  QColor filledDisabledForeground = argb(0xFF9CA3AF);
  QColor outlinedDisabledBackground = argb(0xFFF9F9F9);
  QColor outlinedDisabledForeground = argb(0xFFA8A7B0);
  QColor progressColor = argb(0xFF3518A1);
  // Larger than half of a usual button's height, so when painted through ZorvaBoxDecoration, which
  // limits the radius to half the shorter side, the ends come out fully round.
  double borderRadius = 1000;
  double borderWidth = 1.0;
  double iconSpacing = 8.0;
  double iconSize = 16.0;
  // Unset by default, which animationDurationOverrideOf hands on as "no override".
  std::optional<Duration> animationDuration;
  // Of the three default sizes, this is the one that fills its parent; the other two leave the
  // width unset.
  ZorvaButtonSizeStyle largeSizeStyle{48, 88, ZorvaInsets::symmetric(16, 12), ZorvaTextStyle::of(16, 600, 20),
                                      std::numeric_limits<double>::infinity()};
  ZorvaButtonSizeStyle mediumSizeStyle{44, 88, ZorvaInsets::symmetric(16, 12),
                                       ZorvaTextStyle::of(16, 600, 20), std::nullopt};
  ZorvaButtonSizeStyle miniSizeStyle{32, 88, ZorvaInsets::symmetric(8, 4),
                                     ZorvaTextStyle::of(16, std::nullopt, 20), std::nullopt};

  static const ZorvaButtonThemeData& of(const QWidget* context);
  static std::optional<Duration> animationDurationOverrideOf(const QWidget* context);
  ZorvaButtonThemeData lerp(const ZorvaButtonThemeData* other, double t) const;
};

struct ZorvaTextButtonThemeData {
  QColor background = argb(0x00000000);
  QColor hoverBackground = argb(0xFFF9F9F9);
  QColor pressedBackground = argb(0xFFEDECF0);
  QColor foreground = argb(0xFF1E1C23);
  QColor hoverForeground = argb(0xFF1E1C23);
  QColor pressedForeground = argb(0xFF6D6B75);
  QColor disabledForeground = argb(0xFFC7C6CD);
  QColor shadowColor = argb(0x24000000);
  double hoverElevation = 2.0;
  double pressedElevation = 1.0;
  // The style needs a second step to switch the underline on, so a lambda called on the spot
  // builds it inside the initialiser.
  ZorvaTextStyle textStyle = [] {
    auto s = ZorvaTextStyle::of(14, 500, 20);
    s.underline = true;
    return s;
  }();
  ZorvaInsets padding = ZorvaInsets::symmetric(4, 8);
  double borderRadius = 1000;

  static const ZorvaTextButtonThemeData& of(const QWidget* context);
  ZorvaTextButtonThemeData lerp(const ZorvaTextButtonThemeData* other, double t) const;
};

// Attached by the application's theme; no component reads it.
struct ZorvaLinkButtonThemeData {
  // A default QColor is invalid and the icon size is 0, so whoever creates this record has to fill
  // in its values.
  QColor foreground;
  QColor hoverForeground;
  double iconSize = 0;
  ZorvaTextStyle smallTextStyle, mediumTextStyle, largeTextStyle;
  ZorvaLinkButtonThemeData lerp(const ZorvaLinkButtonThemeData* other, double t) const;
};

}  // namespace zorva::ui
