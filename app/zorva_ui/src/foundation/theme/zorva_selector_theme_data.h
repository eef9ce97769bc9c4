/*
 * Holds the default look of a selector field and its menu. Colours sit in a record of their own,
 * nested in the main record beside sizes, spacing, text styles and the chevron's duration. Each
 * field has an initialiser, so a default-constructed record is complete and a caller changes just
 * the values it wants.
 */
#pragma once
// Theme record of the selector.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaSelectorColors {
  QColor background = argb(0xFFFFFFFF);
  QColor disabledBackground = argb(0xFFF9F9F9);
  QColor border = argb(0xFFC7C6CD);
  QColor openBorder = argb(0xFF1E1C23);
  QColor label = argb(0xFF1E1C23);
  QColor text = argb(0xFF1E1C23);
  QColor mutedText = argb(0xFFA8A7B0);
  QColor chevron = argb(0xFF44414C);
  QColor disabledChevron = argb(0xFFA8A7B0);
  QColor checkmark = argb(0xFF5131E8);
  ZorvaSelectorColors lerp(const ZorvaSelectorColors* other, double t) const;
};

struct ZorvaSelectorThemeData {
  ZorvaSelectorColors colors;
  double defaultWidth = 335.0;
  double fieldHeight = 48.0;
  double fieldRadius = 8.0;
  double borderWidth = 1.0;
  double labelGap = 8.0;
  ZorvaInsets contentPadding = ZorvaInsets::all(12);
  double menuGap = 8.0;
  double menuMaxHeight = 280.0;
  ZorvaInsets menuPadding = ZorvaInsets::all(12);
  double menuRadius = 16.0;
  double optionHeight = 44.0;
  double optionGap = 8.0;
  double optionRadius = 8.0;
  double checkmarkGap = 12.0;
  double checkmarkSize = 20.0;
  QColor menuShadowColor = argb(0x14000000);
  QPointF menuShadowOffset{0, 4};
  double menuShadowBlur = 24.0;
  Duration chevronDuration = std::chrono::milliseconds(150);
  // ZorvaTextStyle::of leaves the colour unset, so neither style carries one; the text colours are
  // in ZorvaSelectorColors. The line height is stored as a factor, here 20 / 14.
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 600, 20);
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(14, 500, 20);
  static const ZorvaSelectorThemeData& of(const QWidget* c);
  ZorvaSelectorThemeData lerp(const ZorvaSelectorThemeData* other, double t) const;
};

}  // namespace zorva::ui
