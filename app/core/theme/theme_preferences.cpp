/*
 * Reads the stored theme mode and keeps the platform's brightness up to date while that mode is
 * system. An event filter on the application object notices palette changes, and the notifier
 * passes the freshly measured brightness on to currentBrightnessProvider.
 */
#include "core/theme/theme_preferences.h"

#include <QGuiApplication>
#include <QPalette>
#include <functional>

#include "core/localization/locale_preference_store.h"

namespace zorva {

namespace {
// The platform's colours changed: a new light or dark appearance.
class PaletteWatcher : public QObject {
 public:
  explicit PaletteWatcher(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) onChange_();
    // Returning false lets the palette event travel on to its other receivers.
    return false;
  }

 private:
  std::function<void()> onChange_;
};
}  // namespace

const NotifierProvider<ThemePreferences> themePreferencesProvider{"themePreferencesProvider"};

const StateProvider<PlatformBrightness> currentBrightnessProvider{
    "currentBrightnessProvider", [](Ref) { return platformBrightness(); }};

PlatformBrightness platformBrightness() {
  if (!qGuiApp) return PlatformBrightness::light;
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  // Brightness is judged from the window colour: lightness 127 counts as dark, 128 as light.
  return window.lightness() < 128 ? PlatformBrightness::dark : PlatformBrightness::light;
}

AppThemeMode themeModeFromStored(const std::optional<QString>& stored) {
  if (!stored) return AppThemeMode::system;
  return enumByName<AppThemeMode>(*stored).value_or(AppThemeMode::system);
}

AppThemeMode ThemePreferences::build() {
  // The store is the one preferences file; the locale's view of it reads any
  // text key.
  const auto store = ref().read(localePreferenceStoreProvider);
  if (qGuiApp) {
    auto* watcher = new PaletteWatcher([this] { onPlatformBrightnessChanged(platformBrightness()); });
    qGuiApp->installEventFilter(watcher);
    // The watcher's callback captures this, so it must not outlive the notifier's state; deleting
    // it also removes the event filter.
    ref().onDispose([watcher] { delete watcher; });
  }
  return themeModeFromStored(store->readString(kThemeModePreferenceKey));
}

void ThemePreferences::onPlatformBrightnessChanged(PlatformBrightness brightness) {
  // mounted() is tested before state() is read.
  if (!mounted() || state() != AppThemeMode::system) return;
  currentBrightnessProvider.set(ref().container(), brightness);
}

}  // namespace zorva
