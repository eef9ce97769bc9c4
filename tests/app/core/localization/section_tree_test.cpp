/*
 * Checks the typed section tree behind a translations root. Sections are created on first read and
 * kept by their root, and each locale hands out its own subclasses through accessors declared on
 * the base. The base classes are the Simplified Chinese ones, and the other locales derive from
 * them. List sections are compared with the indexed keys that name the same texts, and the last
 * test covers the spellings of a locale.
 */
#include <gtest/gtest.h>

#include "gen/translations.h"

namespace zorva {
namespace {

TEST(SectionTree, SectionsAreCreatedOnFirstReadAndKept) {
  auto root = buildTranslations(AppLocale::en);
  EXPECT_TRUE(root->createdSections().isEmpty());
  // One chained read creates the four sections on its path, parent before child, and nothing
  // beside them. Asking again returns the same object and leaves the count at four.
  const auto& header = root->pages().home().connection().header();
  EXPECT_EQ(header.retry(), u"Retry");
  EXPECT_EQ(root->createdSections(),
            QStringList({"pages", "pages.home", "pages.home.connection", "pages.home.connection.header"}));
  EXPECT_EQ(&root->pages().home().connection().header(), &header);
  EXPECT_EQ(root->createdSections().size(), 4);

  // The cache belongs to a root, not to a locale. The first root is still alive, so differing
  // addresses really mean two separate sections.
  auto again = buildTranslations(AppLocale::en);
  EXPECT_NE(&again->pages().home().connection().header(), &header);
  auto other = buildTranslations(AppLocale::ru);
  EXPECT_NE(static_cast<const void*>(&other->pages().home().connection().header()),
            static_cast<const void*>(&header));
}

TEST(SectionTree, EachLocaleHandsOutItsOwnSectionTypes) {
  auto en = buildTranslations(AppLocale::en);
  ASSERT_NE(dynamic_cast<const TranslationsEn*>(en.get()), nullptr);
  const Translations& base = *en;
  // The declared return type is the Simplified Chinese section, while the object behind it is the
  // English subclass. The casts below check that this holds at deeper levels too.
  const TranslationsPagesZhHans& pages = base.pages();
  EXPECT_NE(dynamic_cast<const TranslationsPagesEn*>(&pages), nullptr);
  EXPECT_NE(dynamic_cast<const TranslationsPagesHomeEn*>(&pages.home()), nullptr);
  EXPECT_NE(dynamic_cast<const TranslationsPagesHomeConnectionEn*>(&pages.home().connection()), nullptr);
  EXPECT_EQ(dynamic_cast<const TranslationsPagesHomeConnectionRu*>(&pages.home().connection()), nullptr);
  EXPECT_EQ(base.tray().open(), u"Open ZorvaVPN");
  EXPECT_NE(dynamic_cast<const TranslationsRu*>(buildTranslations(AppLocale::ru).get()), nullptr);
  EXPECT_NE(dynamic_cast<const TranslationsZhHant*>(buildTranslations(AppLocale::zhHant).get()), nullptr);
  auto zhHans = buildTranslations(AppLocale::zhHans);
  const Translations& root = *zhHans;
  // Roots of the other locales derive from Translations, so a cast would succeed for them as well.
  // Only the exact type shows that zhHans uses the base class itself.
  EXPECT_EQ(typeid(root), typeid(Translations));
}

TEST(SectionTree, Lists) {
  for (AppLocale locale : kAppLocales) {
    auto root = buildTranslations(locale);
    const QStringList days = root->pages().luckyWheel().calendar().weekDays();
    // The size is asserted first because the next line indexes into the list.
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days[0], (*(*root)[u"pages.luckyWheel.calendar.weekDays.0"]).text());
    EXPECT_EQ(root->pages().signUp().modal().content().size(), 5);
    EXPECT_EQ(root->pages().signUp().inputCodeToValidateDesc().size(), 2);
    const auto features = root->pages().purchase().features();
    ASSERT_EQ(features.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // For i = 0 the prefix is "pages.purchase.features.0.", to which the field name is added.
      const QString prefix = QStringLiteral("pages.purchase.features.%1.").arg(i);
      EXPECT_EQ(features[i]->title(), (*(*root)[prefix + "title"]).text());
      EXPECT_EQ(features[i]->desc(), (*(*root)[prefix + "desc"]).text());
    }
  }
  auto en = buildTranslations(AppLocale::en);
  EXPECT_EQ(en->pages().luckyWheel().calendar().weekDays(),
            QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  // The sentence is stored as five pieces that carry their own spaces, so they are joined with
  // nothing in between.
  EXPECT_EQ(en->pages().signUp().modal().content().join(QString()),
            u"Before using our services, I have read and agree to the Terms of Service and Privacy Policy.");
  EXPECT_EQ(en->pages().notification().empty().markReadFaild(), u"Failed to mark as read. Please try again.");
}

TEST(SectionTree, AppLocaleCodes) {
  // Tags use a hyphen and locale strings an underscore, both in lower case. Parsing a name expects
  // the enumerator's exact spelling, so ZhHant gives no locale.
  EXPECT_EQ(languageTag(AppLocale::zhHans), u"zh-hans");
  EXPECT_EQ(languageTag(AppLocale::zhHant), u"zh-hant");
  EXPECT_EQ(localeString(AppLocale::zhHant), u"zh_hant");
  EXPECT_EQ(languageTag(AppLocale::ru), u"ru");
  EXPECT_EQ(toString(AppLocale::zhHans), u"AppLocale.zhHans");
  EXPECT_EQ(appLocaleFromName("zhHant"), AppLocale::zhHant);
  EXPECT_EQ(appLocaleFromName("ZhHant"), std::nullopt);
}

}  // namespace
}  // namespace zorva
