#pragma once
// The one (light) theme of the application: the design system's records with
// the application's values, plus the four token records every screen reads.
#include <QStringList>

#include "foundation/theme/zorva_theme.h"
#include "foundation/theme/zorva_values.h"
#include "i18n/app_locale.h"

namespace zorva {

// The toolkit-level settings of the theme that have no design-system record.
struct AppToolkitTheme {
  QColor primary = ui::argb(0xFF5131E8);
  QColor onPrimary = ui::argb(0xFFFFFFFF);
  QColor secondary = ui::argb(0xFF316EE8);
  QColor onSecondary = ui::argb(0xFF541313);
  QColor error = ui::argb(0xFFFF1D14);
  QColor onError = ui::argb(0xFFFFFFFF);
  QColor surface = ui::argb(0xFFEFEEFD);
  QColor onSurface = ui::argb(0xFF1E1C23);
  QColor scaffoldBackground = ui::argb(0xFFFFFFFF);
  QColor dialogBackground = ui::argb(0xFFFFFFFF);
  QColor textSelection = ui::argb(0xFFEFEEFD);
  QColor hover = ui::argb(0xFFF9F9F9);
  QColor highlight = ui::argb(0xFFE7E6EA);
  QColor tooltipBackground = ui::argb(0xFFF9F9F9);
  QColor tooltipText = ui::argb(0xFF1E1C23);
  double tooltipRadius = 4;
  double iconSize = 20;
  double legacyButtonMinWidth = 88;
  double legacyButtonHeight = 36;
  ui::Duration buttonAnimation = std::chrono::milliseconds(100);
  bool operator==(const AppToolkitTheme&) const = default;
};

struct AppTheme {
  QString fontFamily = QStringLiteral("Manrope");
  QStringList fontFamilyFallback;

  static AppTheme forLocale(AppLocale locale);
  // "Manrope" followed by the fallbacks.
  QStringList fontFamilies() const;

  // Also sets the application font and palette the plain Qt widgets use.
  ui::ZorvaTheme qeltLightTheme() const;
};

// The bundled CJK families that stand for the simplified and traditional
// Chinese fallbacks.
inline const QString kNotoSansSc = QStringLiteral("Noto Sans CJK SC");
inline const QString kNotoSansTc = QStringLiteral("Noto Sans CJK TC");

}  // namespace zorva
