/*
 * Checks the translated texts that take arguments. They can be reached in two ways, by a dotted
 * key whose entry is called with a map of named arguments, or by a typed method of the section
 * tree, and both must give the same string. An included table supplies the expected text per key
 * and locale, and the remaining tests cover formatting of the inserted values and calls with
 * missing or unusable arguments.
 */
#include <gtest/gtest.h>

#include "gen/translations.h"

namespace zorva {
namespace {

struct ParameterizedTextCase {
  const char* key;
  AppLocale locale;
  QVariantMap args;
  const char16_t* expected;
};

TEST(ParameterizedTexts, EveryTextWithArgumentsInEveryLocale) {
  // The included file is spliced in as the initializer list, so each row has to give key, locale,
  // arguments and expected text in the order of the struct.
  const ParameterizedTextCase cases[] = {
#include "parameterized_texts_table.inc"
  };
  // A key that occurs in several locales is counted once, so the total at the end is one of
  // distinct keys. Adding rows for a new key means raising that number.
  std::set<std::string> keys;
  for (const ParameterizedTextCase& c : cases) {
    keys.insert(c.key);
    auto root = buildTranslations(c.locale);
    auto entry = (*root)[QString::fromUtf8(c.key)];
    // A missing or plain entry cannot be called, so the test stops here and later rows go
    // unchecked.
    ASSERT_TRUE(entry && entry->isFunction()) << c.key;
    EXPECT_EQ((*entry)(c.args), QString::fromUtf16(c.expected))
        << toString(c.locale).toStdString() << " " << c.key;
  }
  EXPECT_EQ(keys.size(), 51u);
}

TEST(ParameterizedTexts, TypedSectionMethodsMatchTheKeyLookup) {
  for (AppLocale locale : kAppLocales) {
    auto root = buildTranslations(locale);
    const auto& pages = root->pages();
    EXPECT_EQ(pages.desktopConnection().nodes(3),
              (*(*root)[u"pages.desktopConnection.nodes"])({{"count", 3}}));
    // The typed method takes its strings by position. Two of them swapped would still compile, and
    // only the comparison with the named arguments would show it.
    EXPECT_EQ(pages.purchase().stripe().purchaseNote("1 year", "Jan 2, 2027", "Pro", "99.99"),
              (*(*root)[u"pages.purchase.stripe.purchaseNote"])({{"duration", "1 year"},
                                                                 {"effectiveDate", "Jan 2, 2027"},
                                                                 {"planType", "Pro"},
                                                                 {"price", "99.99"}}));
    EXPECT_EQ(pages.common().upgradedPlanDetailsMonthly(1, "Pro", "4.99"),
              (*(*root)[u"pages.common.upgradedPlanDetailsMonthly"])(
                  {{"n", 1}, {"planType", "Pro"}, {"price", "4.99"}}));
    EXPECT_EQ(root->errors().connection().smartRulesetPreparing("US"),
              (*(*root)[u"errors.connection.smartRulesetPreparing"])({{"country", "US"}}));
    // Items of a list are picked by index here and by a trailing number in the key. They take a
    // map of named arguments on both sides.
    EXPECT_EQ(pages.signUp().inputCodeToValidateDesc()[1]({{"countdown", 59}}),
              (*(*root)[u"pages.signUp.inputCodeToValidateDesc.1"])({{"countdown", 59}}));
  }
}

TEST(ParameterizedTexts, ArgumentsAreInsertedAsPlainText) {
  auto en = buildTranslations(AppLocale::en);
  const auto& pages = en->pages();
  EXPECT_EQ((*(*en)[u"pages.signUp.inputCodeToValidateDesc.1"])({{"countdown", 30}}), u"Resend (30s)");
  EXPECT_EQ(pages.signUp().inputCodeToValidateDesc()[0]({{"authType", "a***@b.com"}}),
            u"We sent a code to your a***@b.com. Check your inbox.");
  // The arguments are day, month, year in every locale, and the template decides their order: 5,
  // 3, 2026 gives 3/5/2026 in English and 5.3.2026 in Russian.
  EXPECT_EQ(pages.purchase().stripe().dateFormat(5, 3, 2026), u"3/5/2026");  // no leading zeros added
  EXPECT_EQ(pages.luckyWheel().duration().coin(100), u"100");
  EXPECT_EQ(pages.luckyWheel().duration().coinPrefix(100), u"x100");
  EXPECT_EQ(pages.purchase().plan().total(1, "4.99"), u"1 month $4.99");
  EXPECT_EQ(pages.purchase().plan().total(12, "47.88"), u"12 months $47.88");
  EXPECT_EQ(pages.profile().appearance().status().loading(37.5), u"Loading 37.5%");

  auto zh = buildTranslations(AppLocale::zhHans);
  EXPECT_EQ(zh->pages().signUp().inputCodeToValidateDesc()[1]({{"countdown", 59}}), u"重新发送（59 秒）");
  EXPECT_EQ(zh->pages().purchase().stripe().dateFormat(5, 3, 2026), u"2026年3月5日");
  auto ru = buildTranslations(AppLocale::ru);
  EXPECT_EQ(ru->pages().purchase().stripe().dateFormat(5, 3, 2026), u"5.3.2026");
}

TEST(ParameterizedTexts, LookupFunctionWithoutItsArgumentFailsClearly) {
  auto en = buildTranslations(AppLocale::en);
  auto nodes = (*en)[u"pages.desktopConnection.nodes"];
  ASSERT_TRUE(nodes && nodes->isFunction());
  // An absent count and one that is not a number both throw, so no half-filled text is returned.
  EXPECT_THROW((*nodes)({}), std::invalid_argument);
  EXPECT_THROW((*nodes)({{"count", "many"}}), std::invalid_argument);
}

}  // namespace
}  // namespace zorva
