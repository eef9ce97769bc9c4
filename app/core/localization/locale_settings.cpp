/*
 * Holds the process-wide interface locale and a prebuilt root of texts for each locale. The roots
 * are built when instance() is first called, so later switches only change an index.
 */
#include "core/localization/locale_settings.h"
#include "gen/translations.h"

namespace zorva {

const AppLocaleUtils& AppLocaleUtils::instance() {
  static const AppLocaleUtils utils;
  return utils;
}

QList<AppLocale> AppLocaleUtils::locales() const {
  return QList<AppLocale>(kAppLocales.begin(), kAppLocales.end());
}

QList<QLocale> AppLocaleUtils::supportedLocales() const {
  QList<QLocale> out;
  for (AppLocale locale : kAppLocales) out.append(toQLocale(locale));
  return out;
}

LocaleSettings& LocaleSettings::instance() {
  static LocaleSettings settings;
  return settings;
}

LocaleSettings::LocaleSettings() {
  for (AppLocale locale : AppLocaleUtils::instance().locales()) {
    // The enum value is the array index, so the values must stay within the four slots.
    roots_[static_cast<std::size_t>(locale)] = buildTranslations(locale);
  }
}

AppLocale LocaleSettings::setLocale(AppLocale locale) {
  // An empty current_ differs from every locale, so the first call is announced even for the base
  // locale.
  if (current_ != locale) {
    current_ = locale;
    changes_.add(locale);
  }
  return locale;
}

const Translations& LocaleSettings::currentRoot() const {
  return *roots_[static_cast<std::size_t>(currentLocale())];
}

}  // namespace zorva
