#pragma once
// A text style of the application: the design system's style plus the font
// families it is drawn with ("Manrope", then the locale's CJK fallbacks).
// Digits are tabular: the bundled Manrope carries them as its default figures.
#include <QFont>
#include <QStringList>

#include "foundation/theme/zorva_text_style.h"

namespace zorva {

struct AppTextStyle : ui::ZorvaTextStyle {
  QStringList fontFamilies{QStringLiteral("Manrope")};

  AppTextStyle withColor(const QColor& c) const {
    auto s = *this;
    s.color = c;
    return s;
  }
  AppTextStyle withWeight(int w) const {
    auto s = *this;
    s.fontWeight = w;
    return s;
  }
  QFont font() const;

  bool operator==(const AppTextStyle&) const = default;
  static AppTextStyle lerp(const AppTextStyle& a, const AppTextStyle& b, double t);
};

// The families as a QFont asks for them: "Manrope" preceded by the bundled
// copy's foundry-qualified name, so an installed Manrope (without tabular
// default figures) never stands in for it.
QStringList bundledFontFamilies(const QStringList& families);

// Every text style of the theme comes from here: weight, size and line height
// (as line height over size, e.g. 20.0 / 14), optionally underlined.
AppTextStyle appBaseStyle(const QStringList& fontFamilies, int weight, double size, double heightFactor,
                          bool underline = false);

}  // namespace zorva
