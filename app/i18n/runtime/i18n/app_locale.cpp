/*
 * Converts AppLocale values to codes, tags, names and QLocale, and names back to values. The
 * switches have no default branch, so a compiler can warn when a new locale is not handled; one
 * case in each breaks out to the final return, which also catches values outside the enumeration.
 */
#include "i18n/app_locale.h"

namespace zorva {

// Both Chinese locales give "zh"; only scriptCode() tells them apart.
QString languageCode(AppLocale locale) {
  switch (locale) {
    case AppLocale::en:
      return QStringLiteral("en");
    case AppLocale::ru:
      return QStringLiteral("ru");
    case AppLocale::zhHans:
    case AppLocale::zhHant:
      break;
  }
  return QStringLiteral("zh");
}

std::optional<QString> scriptCode(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return QStringLiteral("hans");
    case AppLocale::zhHant:
      return QStringLiteral("hant");
    case AppLocale::en:
    case AppLocale::ru:
      break;
  }
  return std::nullopt;
}

// No locale here has a country, so joinCodes() never adds that part.
std::optional<QString> countryCode(AppLocale) { return std::nullopt; }

QString name(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return QStringLiteral("zhHans");
    case AppLocale::en:
      return QStringLiteral("en");
    case AppLocale::ru:
      return QStringLiteral("ru");
    case AppLocale::zhHant:
      break;
  }
  return QStringLiteral("zhHant");
}

// The match is exact and case-sensitive: "zhHans" is found, while "zhhans" or a tag such as
// "zh-hans" gives nullopt.
std::optional<AppLocale> appLocaleFromName(const QString& value) {
  for (AppLocale locale : kAppLocales) {
    if (name(locale) == value) return locale;
  }
  return std::nullopt;
}

// Joins the codes that exist: zhHant with '-' gives "zh-hant", and en, having no script, gives
// just "en".
static QString joinCodes(AppLocale locale, QChar separator) {
  QString out = languageCode(locale);
  if (auto script = scriptCode(locale)) out += separator + *script;
  if (auto country = countryCode(locale)) out += separator + *country;
  return out;
}

QString languageTag(AppLocale locale) { return joinCodes(locale, QLatin1Char('-')); }

QString localeString(AppLocale locale) { return joinCodes(locale, QLatin1Char('_')); }

QString toString(AppLocale locale) { return QStringLiteral("AppLocale.") + name(locale); }

// The script is set for Chinese because the language alone does not separate simplified from
// traditional.
QLocale toQLocale(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
    case AppLocale::zhHant:
      return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::AnyTerritory);
    case AppLocale::en:
      return QLocale(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory);
    case AppLocale::ru:
      break;
  }
  return QLocale(QLocale::Russian, QLocale::AnyScript, QLocale::AnyTerritory);
}

}  // namespace zorva
