#pragma once

#include <array>
#include <optional>

#include <QLocale>
#include <QString>

namespace zorva {

// The interface languages, in the order of every locale list of the app.
enum class AppLocale { zhHans, en, ru, zhHant };

inline constexpr std::array<AppLocale, 4> kAppLocales = {AppLocale::zhHans, AppLocale::en, AppLocale::ru,
                                                         AppLocale::zhHant};

QString languageCode(AppLocale locale);
// Lower case ("hans", "hant"); none for en and ru.
std::optional<QString> scriptCode(AppLocale locale);
std::optional<QString> countryCode(AppLocale locale);
// The stored form: "zhHans", "en", "ru", "zhHant".
QString name(AppLocale locale);
std::optional<AppLocale> appLocaleFromName(const QString& name);
// The present codes joined with "-": "zh-hans", "en", "ru", "zh-hant".
QString languageTag(AppLocale locale);
// The present codes joined with "_": "zh_hans", "en", "ru", "zh_hant".
QString localeString(AppLocale locale);
// "AppLocale.zhHans".
QString toString(AppLocale locale);
QLocale toQLocale(AppLocale locale);

}  // namespace zorva
