/*
 * Maps an interface locale to its display name by comparing its printed form.
 */
#include "core/localization/locale_names.h"

namespace zorva {

QString localeName(AppLocale locale) {
  const QString printed = localeString(locale);
  if (printed == QLatin1String("en")) return QStringLiteral("English");
  if (printed == QLatin1String("ru")) return QStringLiteral("Русский");
  // Both the bare language and the "zh_hans" form count as Simplified Chinese.
  if (printed == QLatin1String("zh") || printed == QLatin1String("zh_hans"))
    return QStringLiteral("简体中文");
  if (printed == QLatin1String("zh_hant")) return QStringLiteral("繁体中文");
  return QStringLiteral("Unknown");
}

}  // namespace zorva
