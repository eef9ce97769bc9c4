/*
 * Pins down how a count picks the wording of a text. Russian chooses between one, few, many and
 * other, English between one and other, and Chinese has no built-in rule, so its plural texts go
 * through the fallback and leave a warning on stderr. Most tests call typed section methods on a
 * root from buildTranslations, while the last one feeds hand-made PluralForms to the fallback
 * rule.
 */
#include <gtest/gtest.h>

#include "gen/translations.h"
#include "i18n/plural_rules.h"

namespace zorva {
namespace {

struct CountCase {
  double count;
  const char16_t* expected;
};

TEST(PluralTexts, RussianNodesUseOneFewManyAndOther) {
  auto ru = buildTranslations(AppLocale::ru);
  const auto& section = ru->pages().desktopConnection();
  // The last digit decides, except that counts from 11 to 14 take many: 21 reads like 1 and 22
  // like 2, yet 11, 12 and 14 read like 5.
  const CountCase cases[] = {
      {1, u"1 узел"},    {21, u"21 узел"},  {2, u"2 узла"},    {3, u"3 узла"},
      {4, u"4 узла"},    {22, u"22 узла"},  {5, u"5 узлов"},   {11, u"11 узлов"},
      {12, u"12 узлов"}, {14, u"14 узлов"}, {25, u"25 узлов"}, {0, u"0 узла"},  // no zero form: other
  };
  for (const CountCase& c : cases)
    EXPECT_EQ(section.nodes(c.count), QString::fromUtf16(c.expected)) << c.count;
}

TEST(PluralTexts, RussianTextsWithoutManyFallBackToOther) {
  auto ru = buildTranslations(AppLocale::ru);
  const auto& pages = ru->pages();
  // With no many form, 5 and 11 take other, whose wording here is "лет". Zero takes other as well
  // and so reads the same.
  const CountCase years[] = {{1, u"1 год"}, {21, u"21 год"}, {2, u"2 года"}, {24, u"24 года"},
                             {5, u"5 лет"}, {11, u"11 лет"}, {0, u"0 лет"}};
  for (const CountCase& c : years)
    EXPECT_EQ(pages.purchase().duration().year(c.count), QString::fromUtf16(c.expected));
  EXPECT_EQ(pages.referral().recordPage().earned(5), u"Награждено 5 месяца Pro");
  EXPECT_EQ(pages.referral().recordPage().earned(11), u"Награждено 11 месяца Pro");
  const auto& category = pages.membershipTransaction().membershipCategory();
  EXPECT_EQ(category.premiumYear(1), u"Premium (1 год)");
  EXPECT_EQ(category.premiumYear(2), u"Premium (2 года)");
  EXPECT_EQ(category.premiumYear(5), u"Premium (5 лет)");
  EXPECT_EQ(category.premiumYear(12), u"Premium (12 лет)");
  // This text does have a many form, so 5 reads differently from 0 and 1.5, which both take other.
  EXPECT_EQ(pages.desktopInvitation().rewarded(5), u"Награда · 5 месяцев");
  EXPECT_EQ(pages.desktopInvitation().rewarded(0), u"Награда · 0 месяца");
  EXPECT_EQ(pages.desktopInvitation().rewarded(1.5), u"Награда · 1.5 месяца");  // fractions: other
}

TEST(PluralTexts, EnglishUsesOneOnlyForOne) {
  auto en = buildTranslations(AppLocale::en);
  const auto& section = en->pages().desktopConnection();
  EXPECT_EQ(section.nodes(1), u"1 node");
  EXPECT_EQ(section.nodes(0), u"0 nodes");
  EXPECT_EQ(section.nodes(2), u"2 nodes");
  EXPECT_EQ(en->pages().referral().recordPage().earned(1), u"Rewarded 1 month of Pro");
}

TEST(PluralTexts, ChineseTextsReadTheSameForEveryCountAndWarnOnTheConsole) {
  auto zh = buildTranslations(AppLocale::zhHans);
  const auto& category = zh->pages().membershipTransaction().membershipCategory();
  testing::internal::CaptureStderr();
  EXPECT_EQ(category.proMonth(1), u"Pro（1 个月）");
  EXPECT_EQ(category.proMonth(0), u"Pro（0 个月）");
  EXPECT_EQ(zh->pages().desktopInvitation().rewarded(1), u"已奖励 · 1 个月");
  const std::string err = testing::internal::GetCapturedStderr();
  size_t warnings = 0;
  // Counts the quoted language code in the output, stepping one character past each hit. Three
  // plural texts were resolved, so three hits show that the warning comes on each call and not
  // once per language.
  for (size_t at = err.find("\"zh\""); at != std::string::npos; at = err.find("\"zh\"", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 3u) << err;

  auto hant = buildTranslations(AppLocale::zhHant);
  testing::internal::CaptureStderr();
  EXPECT_EQ(hant->pages().purchase().duration().year(1), u"1 年");
  // Reading the capture also ends it, which is needed before the next one can start. The text is
  // dropped because only the wording matters here.
  testing::internal::GetCapturedStderr();
  // Plain templates in Chinese: no plural resolution, no warning.
  testing::internal::CaptureStderr();
  EXPECT_EQ(zh->pages().desktopConnection().nodes(1), u"1 个节点");
  EXPECT_EQ(zh->pages().purchase().plan().total(1, "4.99"), u"1 个月 $4.99");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(PluralTexts, RootRuleWinsOverTheBuiltInOne) {
  TranslationsOptions options;
  // The resolver ignores the count, so "1 nodes" proves that it replaced the English rule, which
  // would have given "1 node".
  options.cardinalResolver = [](double, const PluralForms& forms) { return forms.other.value_or(QString()); };
  auto en = buildTranslations(AppLocale::en, options);
  EXPECT_EQ(en->pages().desktopConnection().nodes(1), u"1 nodes");
}

TEST(PluralRules, FallbackRule) {
  PluralForms forms;
  forms.one = QStringLiteral("one");
  EXPECT_EQ(fallbackCardinal(1, forms), u"one");
  // At this point 7 has neither a matching form nor other, so the order of these steps matters:
  // other is filled in only afterwards.
  EXPECT_EQ(fallbackCardinal(7, forms), u"7");  // no other: the count itself
  forms.other = QStringLiteral("other");
  EXPECT_EQ(fallbackCardinal(0, forms), u"other");
  EXPECT_FALSE(builtInCardinalRule("zh").has_value());
}

}  // namespace
}  // namespace zorva
