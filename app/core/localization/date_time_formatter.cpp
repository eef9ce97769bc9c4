#include "core/localization/date_time_formatter.h"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <QTimeZone>

namespace zorva {
namespace {

QString& defaultLanguageSlot() {
  static QString language = QStringLiteral("en");
  return language;
}

icu::UnicodeString bestPattern(icu::DateTimePatternGenerator& generator, const char* skeleton,
                               UErrorCode& status) {
  return generator.getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
}

}  // namespace

QString DateTimeFormatter::format(const QDateTime& value, std::optional<AppLocale> locale, bool withTime) {
  if (!value.isValid()) return {};
  const QString language = locale ? languageCode(*locale) : defaultLanguage();
  const icu::Locale icuLocale(language.toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return {};
  icu::UnicodeString pattern = bestPattern(*generator, "yMMMd", status);
  if (withTime) pattern += icu::UnicodeString(" ", -1, US_INV) + bestPattern(*generator, "Hm", status);
  if (U_FAILURE(status)) return {};
  icu::SimpleDateFormat formatter(pattern, icuLocale, status);
  if (U_FAILURE(status)) return {};
  // Read the fields as UTC and format in UTC: the wall-clock fields stay.
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  const QDateTime asUtc(value.date(), value.time(), QTimeZone::utc());
  icu::UnicodeString out;
  formatter.format(static_cast<UDate>(asUtc.toMSecsSinceEpoch()), out);
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

void DateTimeFormatter::setDefaultLanguage(const QString& languageCode) {
  defaultLanguageSlot() = languageCode;
}

QString DateTimeFormatter::defaultLanguage() { return defaultLanguageSlot(); }

}  // namespace zorva
