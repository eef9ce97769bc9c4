/*
 * Collects the defaults of three selection controls and declares two helpers that choose a surface
 * colour from the pointer state. The records are plain values, read through of() and blended
 * through lerp(). Checkbox and switch carry explicit colours for the disabled state in a nested
 * record, while the radio also has opacities for it beside its flat colours. The helpers take the
 * widget to find its theme and return a colour by value.
 */
#pragma once
// Theme records of the checkbox, radio and switch.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaCheckboxColors {
  QColor checkedFill = argb(0xFFE01264);
  QColor disabledCheckedFill = argb(0xFFF9CBD7);
  QColor checkMark = argb(0xFFFFFFFF);
  QColor uncheckedFill = argb(0xFFFFFFFF);
  QColor disabledUncheckedFill = argb(0xFFF9F9F9);
  QColor uncheckedBorder = argb(0xFFEAE6E7);
  QColor labelText = argb(0xFF1E1C23);
  QColor descriptionText = argb(0xFFA8A7B0);
  QColor disabledText = argb(0xFF756B6F);
  // Defaulted, so a new colour joins the comparison by itself, whereas lerp() needs a line added
  // for it.
  bool operator==(const ZorvaCheckboxColors&) const = default;
  ZorvaCheckboxColors lerp(const ZorvaCheckboxColors* other, double t) const;
};

struct ZorvaCheckboxThemeData {
  ZorvaCheckboxColors colors;
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 600, 18);
  ZorvaTextStyle descriptionStyle = ZorvaTextStyle::of(12, 500, 16);
  double size = 20;
  double radius = 3.056;
  double checkedBorderWidth = 0.764;
  double uncheckedBorderWidth = 1.0;
  double gap = 12;
  double descriptionGap = 4;
  ZorvaInsets padding = ZorvaInsets::all(12);
  double surfaceRadius = 8;
  static const ZorvaCheckboxThemeData& of(const QWidget* c);
  ZorvaCheckboxThemeData lerp(const ZorvaCheckboxThemeData* other, double t) const;
};

struct ZorvaRadioThemeData {
  QColor selectedColor = argb(0xFF5131E8);
  // Same as selectedColor, so by default it is disabledIndicatorOpacity, 0.4, that can set a
  // disabled selected radio apart.
  QColor disabledSelectedColor = argb(0xFF5131E8);
  QColor unselectedColor = argb(0xFFC7C6CD);
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 600, 18).withColor(argb(0xFF1E1C23));
  ZorvaTextStyle descriptionStyle = ZorvaTextStyle::of(12, 500, 16).withColor(argb(0xFFA8A7B0));
  double size = 20;
  // Drawn inside a circle of 20, a ring of 5.5 leaves a centre 9 wide, since 20 - 2 * 5.5 is 9;
  // the unselected ring of 1 leaves 18.
  double selectedRingWidth = 5.5;
  double unselectedRingWidth = 1.0;
  double gap = 12;
  double descriptionGap = 4;
  ZorvaInsets padding = ZorvaInsets::all(12);
  double surfaceRadius = 8;
  double disabledIndicatorOpacity = 0.4;
  double disabledTextOpacity = 0.5;
  Duration textFadeDuration = std::chrono::milliseconds(100);
  static const ZorvaRadioThemeData& of(const QWidget* c);
  ZorvaRadioThemeData lerp(const ZorvaRadioThemeData* other, double t) const;
};

struct ZorvaSwitchColors {
  QColor activeTrack = argb(0xFFE01264);
  QColor inactiveTrack = argb(0xFFEAE6E7);
  QColor disabledActiveTrack = argb(0xFFFDEAEF);
  QColor disabledInactiveTrack = argb(0xFFFDFDFD);
  QColor thumb = argb(0xFFFFFFFF);
  // The alpha is zero and thumbShadowBlur is 0 too, so the default thumb shows no shadow. A theme
  // that wants a soft one must set the colour as well as the blur.
  QColor thumbShadow = argb(0x00000000);
  QColor inactiveThumbBorder = argb(0xFFDFDBDC);
  QColor disabledActiveThumbBorder = argb(0xFFF7E5EA);
  QColor disabledInactiveThumbBorder = argb(0xFFF9F9F9);
  ZorvaSwitchColors lerp(const ZorvaSwitchColors* other, double t) const;
};

struct ZorvaSwitchThemeData {
  ZorvaSwitchColors colors;
  double trackWidth = 76;
  double trackHeight = 40;
  // As tall as the track, so with thumbInset at 0 the thumb has 76 - 40 = 36 to travel.
  double thumbSize = 40;
  double trackBorderWidth = 0;
  double thumbInset = 0;
  double thumbBorderWidth = 2;
  double thumbShadowBlur = 0;
  Duration thumbDuration = std::chrono::milliseconds(180);
  static const ZorvaSwitchThemeData& of(const QWidget* c);
  ZorvaSwitchThemeData lerp(const ZorvaSwitchThemeData* other, double t) const;
};

// Darkening of a coloured fill under the pointer and while pressed: the
// semantic accent tokens when the colour is the accent, else a blend toward
// black by 0.08 and 0.16.
struct ZorvaStates;
// At rest base comes back unchanged, and pressed wins when both flags are set.
QColor zorvaDarkenedFill(const QWidget* context, const QColor& base, bool usesAccent, bool hovered,
                         bool pressed);
// The neutral surface of a row: pressed and hover backgrounds, else their
// transparent form.
QColor zorvaNeutralSurface(const QWidget* context, bool hovered, bool pressed);

}  // namespace zorva::ui
