#pragma once
// The preferred theme mode. Nothing in the application writes it; it is read
// so that a stored choice is honoured should a second theme ever exist.
#include <QString>

#include "core/theme/app_theme_mode.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace zorva {

inline const QString kThemeModePreferenceKey = QStringLiteral("theme_mode");

// An absent or unknown stored text gives `system`.
AppThemeMode themeModeFromStored(const std::optional<QString>& stored);

class ThemePreferences : public Notifier<AppThemeMode> {
 public:
  AppThemeMode build() override;
  // The platform's brightness changed; only `system` follows it.
  void onPlatformBrightnessChanged(PlatformBrightness brightness);
};

extern const NotifierProvider<ThemePreferences> themePreferencesProvider;

// The platform's brightness, as last seen.
extern const StateProvider<PlatformBrightness> currentBrightnessProvider;
PlatformBrightness platformBrightness();

}  // namespace zorva
