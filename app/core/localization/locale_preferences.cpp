/*
 * Decides the interface language and keeps the user's choice in the preferences store. build()
 * takes the stored name first and otherwise walks the system locales until one maps to a supported
 * language. Changes go through setState and the store, in an order that differs between choosing
 * and resetting. A separate key holds the locale still to be sent to the backend; it is written,
 * read and cleared independently of the state.
 */
#include "core/localization/locale_preferences.h"

#include <QLocale>

#include "core/localization/locale_preference_store.h"
#include "core/logger/logger.h"

namespace zorva {

namespace {

// Through the app's logger, so these errors reach the console format and the
// upload queue like every other.
const Logger& localeLog() {
  static const Logger log(QStringLiteral("LocalePreferences"));
  return log;
}

const char* const kNotALocaleName = "not an interface locale name";

}  // namespace

const Provider<QList<PlatformLocale>> systemLocalesProvider{
    "systemLocalesProvider", [](Ref) {
      QList<PlatformLocale> out;
      for (const QString& tag : QLocale::system().uiLanguages()) {
        out.append(PlatformLocale::parse(tag));
      }
      return out;
    }};

const NotifierProvider<LocalePreferences> localePreferencesProvider{"localePreferencesProvider"};

AppLocale LocalePreferences::build() {
  const auto store = ref().watch(localePreferenceStoreProvider);
  const std::optional<QString> stored = store->readString(kLocalePreferenceKey);
  if (!stored) return deviceLocale();
  // An unknown stored name is logged and gives English, not the device language; the entry stays
  // in the store.
  if (auto locale = appLocaleFromName(*stored)) return *locale;
  localeLog().error(QStringLiteral("error reading persisted locale: [") + *stored + QStringLiteral("]"),
                    LogError(ErrorValue(kNotALocaleName)));
  return AppLocale::en;
}

QCoro::Task<void> LocalePreferences::setLocale(AppLocale locale) {
  // The store is fetched before the state changes, and the local pointer keeps it alive while the
  // write is suspended.
  auto store = ref().read(localePreferenceStoreProvider);
  // The interface switches without waiting for the disk; if the write throws, the new language
  // stays active but is not stored.
  setState(locale);
  co_await store->writeString(kLocalePreferenceKey, name(locale));
}

QCoro::Task<void> LocalePreferences::resetToDeviceLocale() {
  auto store = ref().read(localePreferenceStoreProvider);
  // Both removals come before the state change, so a failed removal throws and leaves the current
  // language in place.
  co_await store->remove(kLocalePreferenceKey);
  co_await store->remove(kPendingBackendSyncLocaleKey);
  setState(deviceLocale());
}

QCoro::Task<void> LocalePreferences::markBackendSyncPending(AppLocale locale) {
  auto store = ref().read(localePreferenceStoreProvider);
  co_await store->writeString(kPendingBackendSyncLocaleKey, name(locale));
}

std::optional<AppLocale> LocalePreferences::readPendingBackendSyncLocale() const {
  const auto store = ref().read(localePreferenceStoreProvider);
  const std::optional<QString> stored = store->readString(kPendingBackendSyncLocaleKey);
  if (!stored) return std::nullopt;
  // An unreadable mark is logged and treated as no pending locale, but it is not removed.
  if (auto locale = appLocaleFromName(*stored)) return locale;
  localeLog().error(QStringLiteral("error reading pending backend locale: [") + *stored + QStringLiteral("]"),
                    LogError(ErrorValue(kNotALocaleName)));
  return std::nullopt;
}

QCoro::Task<void> LocalePreferences::clearBackendSyncPending(AppLocale locale) {
  auto store = ref().read(localePreferenceStoreProvider);
  // Read and decide without a suspension in between, so a newer mark written
  // meanwhile is never removed by this call.
  if (store->readString(kPendingBackendSyncLocaleKey) != name(locale)) co_return;
  co_await store->remove(kPendingBackendSyncLocaleKey);
}

AppLocale LocalePreferences::deviceLocale() const {
  return findDeviceLocale(ref().read(systemLocalesProvider));
}

AppLocale LocalePreferences::findDeviceLocale(const QList<PlatformLocale>& preferred) {
  // The first locale that maps wins: German, Russian, English gives Russian, because German maps
  // to nothing. An empty list or one without a match gives English.
  for (const PlatformLocale& locale : preferred) {
    if (auto mapped = tryMapLocale(locale)) return *mapped;
  }
  return AppLocale::en;
}

std::optional<AppLocale> LocalePreferences::tryMapLocale(const PlatformLocale& locale) {
  // canonicalLanguageCode() returns codes it does not replace as written, so "EN" must be lowered
  // here to match.
  const QString language = locale.canonicalLanguageCode().toLower();
  if (language == QLatin1String("en")) return AppLocale::en;
  if (language == QLatin1String("ru")) return AppLocale::ru;
  if (language == QLatin1String("zh")) return mapChineseLocale(locale);
  return std::nullopt;
}

AppLocale LocalePreferences::mapChineseLocale(const PlatformLocale& locale) {
  // The script decides before the region.
  if (locale.scriptCode) {
    // "zh-Hans-HK" gives Simplified Chinese despite its region. A script other than these two
    // leaves the decision to the region.
    const QString script = locale.scriptCode->toLower();
    if (script == QLatin1String("hant")) return AppLocale::zhHant;
    if (script == QLatin1String("hans")) return AppLocale::zhHans;
  }
  // Without a deciding script, "zh-TW" gives Traditional Chinese, while "zh-CN" and plain "zh"
  // reach the Simplified default.
  if (auto region = locale.canonicalCountryCode()) {
    const QString r = region->toLower();
    if (r == QLatin1String("hk") || r == QLatin1String("mo") || r == QLatin1String("tw"))
      return AppLocale::zhHant;
  }
  return AppLocale::zhHans;
}

}  // namespace zorva
