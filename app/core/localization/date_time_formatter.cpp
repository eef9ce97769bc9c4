#include "core/localization/date_time_formatter.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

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

// Building the pattern and the formatter costs far more than formatting (a
// history table formats hundreds of dates per rebuild), so each thread keeps
// one formatter per language and form.
icu::SimpleDateFormat* cachedFormatter(const QString& language, bool withTime) {
  thread_local std::map<std::pair<QString, bool>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
  auto& slot = formatters[{language, withTime}];
  if (slot) return slot.get();
  const icu::Locale icuLocale(language.toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return nullptr;
  icu::UnicodeString pattern = bestPattern(*generator, "yMMMd", status);
  if (withTime) pattern += icu::UnicodeString(" ", -1, US_INV) + bestPattern(*generator, "Hm", status);
  if (U_FAILURE(status)) return nullptr;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
  if (U_FAILURE(status)) return nullptr;
  // Read the fields as UTC and format in UTC: the wall-clock fields stay.
  formatter->setTimeZone(*icu::TimeZone::getGMT());
  slot = std::move(formatter);
  return slot.get();
}

}  // namespace

QString DateTimeFormatter::format(const QDateTime& value, std::optional<AppLocale> locale, bool withTime) {
  if (!value.isValid()) return {};
  const QString language = locale ? languageCode(*locale) : defaultLanguage();
  const QDateTime asUtc(value.date(), value.time(), QTimeZone::utc());
  const qint64 wallClock = asUtc.toMSecsSinceEpoch();
  // Lists format the same few hundred times on every rebuild; a formatted
  // text is kept per language, form and wall-clock value.
  using Key = std::tuple<QString, bool, qint64>;
  thread_local std::map<Key, QString> texts;
  Key key{language, withTime, wallClock};
  if (const auto it = texts.find(key); it != texts.end()) return it->second;
  icu::SimpleDateFormat* formatter = cachedFormatter(language, withTime);
  if (!formatter) return {};
  icu::UnicodeString out;
  formatter->format(static_cast<UDate>(wallClock), out);
  QString text(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
  if (texts.size() >= 4096) texts.clear();
  texts.emplace(std::move(key), text);
  return text;
}

void DateTimeFormatter::setDefaultLanguage(const QString& languageCode) {
  defaultLanguageSlot() = languageCode;
}

QString DateTimeFormatter::defaultLanguage() { return defaultLanguageSlot(); }

}  // namespace zorva
