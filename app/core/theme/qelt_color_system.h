/*
 * Defines the palette as one macro table of names and 0xAARRGGBB values, which generates the
 * fields with their defaults and, in the source file, the interpolation. A default-constructed
 * record is thus already the complete palette, and instance() hands out one shared constant copy
 * of it. Adding a row extends the fields, the comparison and the blending at once, while the field
 * count has to be raised by hand.
 */
#pragma once
// The application's colour tokens. One constant instance holds every value;
// screens reach it through colorsOf(widget).
#include <QColor>

#include "foundation/theme/zorva_values.h"

namespace zorva {

// Declaration order is the record's field order.
#define ZORVA_QELT_COLORS(X)                                                                       \
  X(black, 0xFF000000) X(backgroundGrey, 0xFFF9F9F9) X(white, 0xFFFFFFFF)                          \
  X(accentPink, 0xFFFC1482) X(accentYellow, 0xFFFEE368) X(borderStrong, 0xFFC7C6CD)                \
  X(border, 0xFFE7E6EA) X(red50, 0xFFFFF0ED) X(red100, 0xFFFFD8D0)                                 \
  X(red200, 0xFFFFAEA1) X(red300, 0xFFFF8172) X(red400, 0xFFFF5043)                                \
  X(red500, 0xFFFF1D14) X(red600, 0xFFDB0C0B) X(red700, 0xFFB80308)                                \
  X(red800, 0xFF940009) X(red900, 0xFF70000B) X(iconPrimary, 0xFF1E1C23)                           \
  X(iconSecondary, 0xFF44414C) X(iconTertiary, 0xFFA8A7B0) X(iconInverse, 0xFFFFFFFF)              \
  X(grey50, 0xFFF9F9F9) X(grey100, 0xFFE7E6EA) X(grey200, 0xFFC7C6CD)                              \
  X(grey300, 0xFFA8A7B0) X(grey400, 0xFF8A8892) X(grey500, 0xFF6D6B75)                             \
  X(grey600, 0xFF585561) X(grey700, 0xFF44414C) X(grey800, 0xFF302E38)                             \
  X(grey900, 0xFF1E1C23) X(neutralBlack, 0xFF000000) X(neutralWhite, 0xFFFFFFFF)                   \
  X(purple50, 0xFFEFEEFD) X(purple100, 0xFFD7D3FA) X(purple200, 0xFFB2A8F6)                        \
  X(purple300, 0xFF8F7FF1) X(purple400, 0xFF6F57ED) X(purple500, 0xFF5131E8)                       \
  X(purple600, 0xFF4224C4) X(purple700, 0xFF3518A1) X(purple800, 0xFF280F7D)                       \
  X(purple900, 0xFF1C0859) X(blue50, 0xFFEEF4FD) X(blue100, 0xFFD3E3FA)                            \
  X(blue200, 0xFFA8C6F6) X(blue300, 0xFF7FA9F1) X(blue400, 0xFF578CED)                             \
  X(blue500, 0xFF316EE8) X(blue600, 0xFF2456C4) X(blue700, 0xFF1841A1)                             \
  X(blue800, 0xFF0F2E7D) X(blue900, 0xFF081E59) X(cyan50, 0xFFEEFBFD)                              \
  X(cyan100, 0xFFD3F6FA) X(cyan200, 0xFFA8EDF6) X(cyan300, 0xFF7FE2F1)                             \
  X(cyan400, 0xFF57D6ED) X(cyan500, 0xFF31C9E8) X(cyan600, 0xFF27A5C1)                             \
  X(cyan700, 0xFF1E819B) X(cyan800, 0xFF155F74) X(cyan900, 0xFF0D3E4D)                             \
  X(green50, 0xFFECF8EB) X(green100, 0xFFD1F1CF) X(green200, 0xFFA6E3A3)                           \
  X(green300, 0xFF7DD47A) X(green400, 0xFF58C656) X(green500, 0xFF36B836)                          \
  X(green600, 0xFF2B992D) X(green700, 0xFF227B25) X(green800, 0xFF185C1C)                          \
  X(green900, 0xFF103D13) X(textDisabled, 0xFFC7C6CD) X(textPrimary, 0xFF1E1C23)                   \
  X(textSecondary, 0xFF44414C) X(textTertiary, 0xFFA8A7B0) X(textInverse, 0xFFFFFFFF)              \
  X(yellow50, 0xFFFFFAEB) X(yellow100, 0xFFFFF2CE) X(yellow200, 0xFFFFE29C)                        \
  X(yellow300, 0xFFFFCF6B) X(yellow400, 0xFFFFB939) X(yellow500, 0xFFFF9F08)                       \
  X(yellow600, 0xFFD57905) X(yellow700, 0xFFAA5802) X(yellow800, 0xFF803B00)                       \
  X(yellow900, 0xFF552300)

// Several names carry the same value, such as grey900, iconPrimary and textPrimary, all
// 0xFF1E1C23. They are separate fields, so changing one role leaves the others alone, and a change
// of the shade itself has to be made in every row that repeats it.
struct QeltColorSystem {
#define ZORVA_QELT_COLOR_FIELD(name, value) QColor name = ui::argb(value);
  ZORVA_QELT_COLORS(ZORVA_QELT_COLOR_FIELD)
#undef ZORVA_QELT_COLOR_FIELD

  bool operator==(const QeltColorSystem&) const = default;
  // Another record (or none) of a different kind: this record unchanged.
  QeltColorSystem lerp(const QeltColorSystem* other, double t) const;

  // The object is created on the first call and lives until the program ends, so a reference to it
  // can be kept. It is const, so a variant palette has to be a separate record.
  static const QeltColorSystem& instance();
  // The number of rows in ZORVA_QELT_COLORS, typed by hand and not derived from the table.
  static constexpr int kFieldCount = 88;
};

}  // namespace zorva
