/*
 * Turns country codes into display names using a table picked by language and script. The provider
 * builds a CountryLocalizations for the chosen interface locale, loads it and only then shares it
 * as const. Since load() keeps just a pointer into the generated tables, they must outlive the
 * object.
 */
#include "core/localization/country_localizations.h"

#include "core/localization/locale_preferences.h"
#include "gen/country_names.h"

namespace zorva {

const QHash<QString, QString>& countryMapFor(const PlatformLocale& locale) {
  const QString language = locale.canonicalLanguageCode();
  if (language == QLatin1String("zh")) {
    // Scripts are compared as written: "hans" from PlatformLocale::of matches, while "Hans" parsed
    // from a tag falls through to English.
    if (locale.scriptCode == QStringLiteral("hans")) return countryNameTable(CountryTable::simplifiedChinese);
    if (locale.scriptCode == QStringLiteral("hant"))
      return countryNameTable(CountryTable::traditionalChinese);
  }
  if (language == QLatin1String("ru")) return countryNameTable(CountryTable::russian);
  return countryNameTable(CountryTable::english);
}

bool isCountryLocaleSupported(const PlatformLocale& locale) {
  const QString language = locale.canonicalLanguageCode();
  for (AppLocale app : kAppLocales) {
    if (language == QLatin1String("zh")) {
      if (scriptCode(app) == locale.scriptCode) return true;
    } else if (languageCode(app) == language) {
      return true;
    }
  }
  return false;
}

bool CountryLocalizations::load() {
  strings_ = &countryMapFor(locale_);
  return true;
}

QString CountryLocalizations::translate(const QString& code) const {
  static const QString unknown = QStringLiteral("unknown country");
  // Before load() there is no table, so even a valid code gives the fallback text.
  if (!strings_) return unknown;
  auto it = strings_->constFind(code);
  return it == strings_->cend() ? unknown : *it;
}

const Provider<std::shared_ptr<const CountryLocalizations>> countryLocalizationsProvider{
    "countryLocalizationsProvider", [](Ref ref) -> std::shared_ptr<const CountryLocalizations> {
      // Watching the locale makes a language change produce a new object instead of altering one
      // that views still hold.
      auto loaded =
          std::make_shared<CountryLocalizations>(PlatformLocale::of(ref.watch(localePreferencesProvider)));
      loaded->load();
      return loaded;
    }};

QString tAsCountry(const QString& code, const CountryLocalizations& localizations) {
  return localizations.translate(code);
}

}  // namespace zorva
