/*
 * Checks that dates come out in the form of each interface language, with the time added only on
 * request, and that a default language set through a static call applies when no locale is passed.
 */
#include "core/localization/date_time_formatter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace zorva {
namespace {

TEST(DateTimeFormatter, FormatsPerLanguage) {
  const QDateTime when(QDate(2026, 3, 5), QTime(14, 7), QTimeZone::utc());
  struct Row {
    AppLocale locale;
    const char16_t* date;
    const char16_t* dateTime;
  };
  const Row rows[] = {
      {AppLocale::en, u"Mar 5, 2026", u"Mar 5, 2026 14:07"},
      {AppLocale::ru, u"5 мар. 2026\u202Fг.", u"5 мар. 2026\u202Fг. 14:07"},
      {AppLocale::zhHans, u"2026年3月5日", u"2026年3月5日 14:07"},
      {AppLocale::zhHant, u"2026年3月5日", u"2026年3月5日 14:07"},  // Chinese data of language "zh"
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DateTimeFormatter::format(when, r.locale), QString::fromUtf16(r.date))
        << toString(r.locale).toStdString();
    EXPECT_EQ(DateTimeFormatter::format(when, r.locale, true), QString::fromUtf16(r.dateTime))
        << toString(r.locale).toStdString();
  }
}

TEST(DateTimeFormatter, KeepsTheWallClockAndUsesTheDefaultLanguage) {
  // The offset is nine hours, so in UTC this moment is 14:30. Expecting 23:30 below shows that the
  // value's own clock time is printed without conversion.
  const QDateTime local(QDate(2026, 12, 31), QTime(23, 30), QTimeZone(3600 * 9));
  DateTimeFormatter::setDefaultLanguage("zh");
  EXPECT_EQ(DateTimeFormatter::format(local, std::nullopt, true), u"2026年12月31日 23:30");
  // The default is static state and outlasts the test, so "en" is what stays set for whatever runs
  // later in the process.
  DateTimeFormatter::setDefaultLanguage("en");
  EXPECT_EQ(DateTimeFormatter::format(local), u"Dec 31, 2026");
  EXPECT_EQ(DateTimeFormatter::format(QDateTime()), QString());
}

}  // namespace
}  // namespace zorva
