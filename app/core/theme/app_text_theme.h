/*
 * Keeps the text styles as one macro table, from which the record's fields are generated here and
 * its building and blending code elsewhere. A row added to the table therefore gains a field, a
 * value and an interpolation step together, and the compared fields grow with it.
 */
#pragma once
// The application's twelve text styles, without colour.
#include "core/theme/app_text_style.h"

namespace zorva {

// Columns are field name, weight, size, line height in the same unit as the size, and underline.
// The line height is divided by the size when the style is built, so body (14, 20) gets the factor
// 20/14, about 1.43.
#define ZORVA_APP_TEXT_STYLES(X)                                                                  \
  X(heading1, 500, 28, 32, false)                                                                 \
  X(heading2, 500, 24, 28, false)                                                                 \
  X(heading3, 500, 20, 24, false)                                                                 \
  X(title, 500, 16, 20, false)                                                                    \
  X(subtitle, 500, 14, 18, false)                                                                 \
  X(bodyLarge, 400, 16, 24, false)                                                                \
  X(body, 400, 14, 20, false)                                                                     \
  X(caption, 400, 12, 20, false)                                                                  \
  X(label, 400, 14, 20, false)                                                                    \
  X(linkLarge, 500, 16, 24, true)                                                                 \
  X(link, 500, 14, 20, true)                                                                      \
  X(linkSmall, 500, 12, 20, true)

struct AppTextTheme {
#define ZORVA_APP_TEXT_FIELD(name, weight, size, line, underline) AppTextStyle name;
  ZORVA_APP_TEXT_STYLES(ZORVA_APP_TEXT_FIELD)
#undef ZORVA_APP_TEXT_FIELD

  // Sizes pass through the text scale (1 in this application).
  static AppTextTheme create(const QStringList& fontFamilies, double textScale = 1.0);

  bool operator==(const AppTextTheme&) const = default;
  AppTextTheme lerp(const AppTextTheme* other, double t) const;
};

}  // namespace zorva
