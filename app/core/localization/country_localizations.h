#pragma once

#include <memory>

#include <QHash>
#include <QString>

#include "core/localization/platform_locale.h"
#include "platform/state/provider.h"

namespace zorva {

// The country-name table of a locale: zh with script exactly "hans" or
// "hant" gives a Chinese table, ru the Russian one, anything else English.
const QHash<QString, QString>& countryMapFor(const PlatformLocale& locale);
// Whether the country names support a locale (the test of the delegate).
bool isCountryLocaleSupported(const PlatformLocale& locale);

// Country names by ISO 3166-1 alpha-2 code in the interface language.
class CountryLocalizations {
 public:
  explicit CountryLocalizations(PlatformLocale locale) : locale_(std::move(locale)) {}

  const PlatformLocale& locale() const { return locale_; }
  // Chooses the table for the locale.
  bool load();
  // The name of an upper-case code; "unknown country" for anything else.
  QString translate(const QString& code) const;

 private:
  PlatformLocale locale_;
  const QHash<QString, QString>* strings_ = nullptr;
};

// The loaded country names of the chosen interface locale.
extern const Provider<std::shared_ptr<const CountryLocalizations>> countryLocalizationsProvider;

// The country name for a code, as views show node countries.
QString tAsCountry(const QString& code, const CountryLocalizations& localizations);

}  // namespace zorva
