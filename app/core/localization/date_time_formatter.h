#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "i18n/app_locale.h"

namespace zorva {

// The app's one date format: ICU's best pattern for the skeleton "yMMMd",
// followed by the one for "Hm" when the time is wanted. The date-time's own
// fields are formatted; no time-zone conversion happens.
class DateTimeFormatter {
 public:
  // An invalid date-time gives the empty text.
  static QString format(const QDateTime& value, std::optional<AppLocale> locale = std::nullopt,
                        bool withTime = false);

  // The language used when no locale is passed; the root view sets it to the
  // current interface language.
  static void setDefaultLanguage(const QString& languageCode);
  static QString defaultLanguage();
};

}  // namespace zorva
