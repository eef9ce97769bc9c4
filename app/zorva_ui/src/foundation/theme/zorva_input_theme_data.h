/*
 * Supplies the default look of the input fields and declares a second record for the text area.
 * The input colours sit in a nested record apart from the measures and text styles, so they can be
 * replaced or blended as one value. The input record is reached through of(), and lerp() gives a
 * new record between two themes without changing either. The text area record has no lookup, and
 * until a theme fills it its measures are zero.
 */
#pragma once
// Theme records of the text input, the password input and the text area.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaInputColors {
  QColor background = argb(0xFFFFFFFF);
  QColor disabledBackground = argb(0xFFF9F9F9);
  QColor border = argb(0xFFC7C6CD);
  QColor activeBorder = argb(0xFF5131E8);
  QColor error = argb(0xFFDB0C0B);
  QColor requiredMark = argb(0xFFFF1D14);
  QColor text = argb(0xFF1E1C23);
  QColor placeholder = argb(0xFFA8A7B0);
  QColor disabledText = argb(0xFFC7C6CD);
  QColor label = argb(0xFF1E1C23);
  // Equal to label, so by default disabling a field does not recolour its label.
  QColor disabledLabel = argb(0xFF1E1C23);
  QColor descriptionText = argb(0xFFA8A7B0);
  QColor visibilityIcon = argb(0xFF1E1C23);
  QColor clearIcon = argb(0xFFA8A7B0);
  QColor clearIconActive = argb(0xFFE7E6EA);
  QColor disabledIcon = argb(0xFFC7C6CD);
  ZorvaInputColors lerp(const ZorvaInputColors* other, double t) const;
};

struct ZorvaInputThemeData {
  ZorvaInputColors colors;
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 600, 18);
  ZorvaTextStyle requiredMarkStyle = ZorvaTextStyle::of(14, 500, 18);
  ZorvaTextStyle descriptionStyle = ZorvaTextStyle::of(12, 500, 16);
  double height = 48.0;
  ZorvaInsets contentPadding{12, 16, 12, 12};
  double radius = 8.0;
  double borderWidth = 1.0;
  double activeBorderWidth = 1.0;
  double labelGap = 4.0;
  double errorOrDisabledLabelGap = 8.0;
  double descriptionGap = 4.0;
  double requiredMarkGap = 4.0;
  double errorIconGap = 4.0;
  double errorIconSize = 20.0;
  double passwordActionGap = 8.0;
  double clearGapActive = 10.0;
  double clearGap = 12.0;
  double clearTrailingGap = 12.0;
  double trailingEndPadding = 12.0;
  double actionSize = 20.0;
  double dividerWidth = 1.0;
  double dividerHeight = 24.0;
  // Matches the 20 passed to textStyle; change both together if the cursor is to keep pace with
  // the text.
  double cursorHeight = 20.0;
  double cursorWidth = 1.25;
  // Half the cursor width is only 0.625, so this value asks for fully rounded ends.
  double cursorRadius = 1000.0;
  Duration animationDuration = std::chrono::milliseconds(100);

  static const ZorvaInputThemeData& of(const QWidget* context);
  ZorvaInputThemeData lerp(const ZorvaInputThemeData* other, double t) const;
};

// Attached by the application's theme; no component reads it.
struct ZorvaTextAreaThemeData {
  // A default-constructed QColor is invalid, so isValid() returns false for each of these until a
  // theme sets it.
  QColor background, border, activeBorder, text, placeholder, label, requiredMark;
  ZorvaTextStyle textStyle, labelStyle, requiredMarkStyle;
  double minHeight = 0;
  ZorvaInsets contentPadding;
  double radius = 0, borderWidth = 0, lengthA = 0, lengthB = 0, lengthC = 0;
  double cursorHeight = 0, cursorWidth = 0, cursorRadius = 0;
  ZorvaTextAreaThemeData lerp(const ZorvaTextAreaThemeData* other, double t) const;
};

}  // namespace zorva::ui
