/*
 * Checks the country names in four locales, which table a locale gets, and the names of the
 * languages themselves. nameIn() goes the way a user of the class does, creating, loading and then
 * translating, while the table tests read the generated maps directly.
 */
#include <gtest/gtest.h>

#include "core/localization/country_localizations.h"
#include "core/localization/locale_names.h"
#include "gen/country_names.h"

namespace zorva {
namespace {

QString nameIn(AppLocale locale, const char* code) {
  CountryLocalizations names(PlatformLocale::of(locale));
  // load() has to come before translate(). EXPECT is used because an ASSERT cannot leave a
  // function that returns a value.
  EXPECT_TRUE(names.load());
  return names.translate(QString::fromUtf8(code));
}

TEST(CountryNames, GivenRowsAndIcuRowsInAllFourLocales) {
  // A null name in the two Chinese columns means that the row makes no claim for that locale, and
  // the comparison is skipped.
  struct Row {
    const char* code;
    const char16_t* en;
    const char16_t* ru;
    const char16_t* zhHans;
    const char16_t* zhHant;
  };
  const Row rows[] = {
      {"CN", u"China", u"Китай", u"中国", u"中國"},
      {"TW", u"China Taiwan", u"Китайская Республика", u"中国台湾", u"中國臺灣"},
      {"HK", u"Hong Kong", u"Гонконг", u"中国香港", u"中國香港"},
      {"US", u"USA", u"США", u"美国", u"美國"},
      {"KP", u"North Korea", u"Северная Корея", u"朝鲜", u"北韓"},
      {"CI", u"Cote D'Ivoire", u"Кот-д'Ивуар", u"科特迪瓦", u"象牙海岸"},
      {"XK", u"Kosovo", u"Косово", u"科索沃", u"科索沃"},
      {"NO_COUNTRY", u"No country found", u"Страна не найдена", u"国家未找到", u"未找到國家"},
      {"SY", u"Syrian Arab Republic", u"Сирийская Арабская Республика", nullptr, nullptr},
      {"DE", u"Germany", u"Германия", u"德国", u"德國"},  // from ICU
      {"JP", u"Japan", u"Япония", u"日本", u"日本"},
      {"FR", u"France", u"Франция", u"法国", u"法國"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(nameIn(AppLocale::en, r.code), QString::fromUtf16(r.en)) << r.code;
    EXPECT_EQ(nameIn(AppLocale::ru, r.code), QString::fromUtf16(r.ru)) << r.code;
    if (r.zhHans) {
      EXPECT_EQ(nameIn(AppLocale::zhHans, r.code), QString::fromUtf16(r.zhHans)) << r.code;
    }
    if (r.zhHant) {
      EXPECT_EQ(nameIn(AppLocale::zhHant, r.code), QString::fromUtf16(r.zhHant)) << r.code;
    }
  }
}

TEST(CountryNames, TablesAreCompleteAndUnknownCodesSaySo) {
  EXPECT_EQ(countryTableCodes().size(), 251);
  for (CountryTable table : {CountryTable::english, CountryTable::russian, CountryTable::simplifiedChinese,
                             CountryTable::traditionalChinese}) {
    const auto& names = countryNameTable(table);
    EXPECT_EQ(names.size(), 251);
    for (const QString& code : countryTableCodes()) {
      // value() gives an empty string for an absent code, so this catches a gap in a table; the
      // next check catches a code that was merely copied in as its own name.
      EXPECT_FALSE(names.value(code).isEmpty()) << code.toStdString();
      EXPECT_NE(names.value(code), code) << code.toStdString();
    }
  }
  // Codes are matched by exact case: "TW" has a name, "tw" does not. The fallback text stays
  // English in the Chinese locale too.
  EXPECT_EQ(nameIn(AppLocale::en, "tw"), u"unknown country");
  EXPECT_EQ(nameIn(AppLocale::zhHans, "ZZ"), u"unknown country");
  CountryLocalizations unloaded(PlatformLocale::of(AppLocale::en));
  // Without load() even a code that is in the tables counts as unknown.
  EXPECT_EQ(unloaded.translate("CN"), u"unknown country");
}

TEST(CountryNames, TableChoiceAndSupport) {
  const auto& english = countryNameTable(CountryTable::english);
  // Addresses are compared, so the function has to return the shared table itself and not a copy
  // of equal content.
  EXPECT_EQ(&countryMapFor(PlatformLocale{"zh", "hans", {}}),
            &countryNameTable(CountryTable::simplifiedChinese));
  EXPECT_EQ(&countryMapFor(PlatformLocale{"zh", "hant", "TW"}),
            &countryNameTable(CountryTable::traditionalChinese));
  EXPECT_EQ(&countryMapFor(PlatformLocale{"zh", {}, {}}), &english);
  // The script is case-sensitive: "hant" picks the traditional table, "Hant" falls back to
  // English, as does zh without a script.
  EXPECT_EQ(&countryMapFor(PlatformLocale{"zh", "Hant", {}}), &english);
  EXPECT_EQ(&countryMapFor(PlatformLocale{"ru", {}, "RU"}), &countryNameTable(CountryTable::russian));
  EXPECT_EQ(&countryMapFor(PlatformLocale{"de", {}, {}}), &english);

  EXPECT_TRUE(isCountryLocaleSupported(PlatformLocale{"zh", "hant", {}}));
  // Being supported and having a table of one's own are separate matters: plain zh is supported,
  // yet countryMapFor gives it the English table. "Hans" with a capital is refused.
  EXPECT_TRUE(isCountryLocaleSupported(PlatformLocale{"zh", {}, {}}));
  EXPECT_FALSE(isCountryLocaleSupported(PlatformLocale{"zh", "Hans", {}}));
  EXPECT_TRUE(isCountryLocaleSupported(PlatformLocale{"ru", {}, {}}));
  EXPECT_FALSE(isCountryLocaleSupported(PlatformLocale{"fr", {}, {}}));
}

TEST(LocaleNames, OwnScriptNames) {
  EXPECT_EQ(localeName(AppLocale::zhHans), u"简体中文");
  EXPECT_EQ(localeName(AppLocale::zhHant), u"繁体中文");
  EXPECT_EQ(localeName(AppLocale::en), u"English");
  EXPECT_EQ(localeName(AppLocale::ru), u"Русский");
}

}  // namespace
}  // namespace zorva
