/*
 * Pins down the fixed list of plans on sale: its order, prices, lookups, JSON form and translated
 * feature texts. The lookups by duration and by type give plans from that same list, in its order.
 * Feature texts are filled in from the process-wide locale when a plan is asked for, so a PlanData
 * is a snapshot of that moment. The test that changes the locale therefore puts the old one back.
 */
#include <gtest/gtest.h>

#include "core/localization/locale_settings.h"
#include "feature/membership/data/plans.h"
#include "gen/translations.h"

namespace zorva {
namespace {

using std::chrono::microseconds;

TEST(PlansTest, TheCatalogueInItsOrder) {
  struct Row {
    const char* id;
    int days;
    MembershipTypeName type;
    double price;
    double originalPrice;
    // The percentage off, rounded: from 26.64 down to 20.64 is 22.5 % less and gives 23. Monthly
    // plans cost their original price and have no value here, not a zero.
    std::optional<int> discount;
    int months;
    const char* planType;
  };
  const std::vector<Row> expected{
      {"14", 720, MembershipTypeName::premiumY2, 93.12, 285.12, 67, 24, "Premium"},
      {"24", 720, MembershipTypeName::proY2, 69.12, 212.12, 67, 24, "Pro"},
      {"12", 360, MembershipTypeName::premiumY1, 58.56, 142.56, 59, 12, "Premium"},
      {"23", 360, MembershipTypeName::proY1, 46.56, 106.56, 56, 12, "Pro"},
      {"13", 90, MembershipTypeName::premiumM3, 26.64, 35.64, 25, 3, "Premium"},
      {"22", 90, MembershipTypeName::proM3, 20.64, 26.64, 23, 3, "Pro"},
      {"11", 30, MembershipTypeName::premiumM1, 11.88, 11.88, std::nullopt, 1, "Premium"},
      {"21", 30, MembershipTypeName::proM1, 8.88, 8.88, std::nullopt, 1, "Pro"},
  };
  const auto all = Plans::all();
  ASSERT_EQ(all.size(), expected.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& p = all[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(p.id, e.id);
    EXPECT_EQ(p.duration, Plans::days(e.days));
    EXPECT_EQ(p.membershipType, e.type);
    EXPECT_DOUBLE_EQ(p.price, e.price);
    EXPECT_DOUBLE_EQ(p.originalPrice, e.originalPrice);
    EXPECT_EQ(p.discount, e.discount);
    EXPECT_EQ(p.monthNum(), e.months);
    EXPECT_EQ(p.planType(), e.planType);
    EXPECT_EQ(p.features.size(), p.planType() == "Premium" ? 3 : 2);
  }
  // A duration appears once although two plans share it, in the order of the catalogue.
  EXPECT_EQ(Plans::durations(), (std::vector<microseconds>{Plans::days(720), Plans::days(360),
                                                           Plans::days(90), Plans::days(30)}));
}

TEST(PlansTest, LookupsAndTheirEdges) {
  EXPECT_TRUE(Plans::getByDuration(Plans::days(60)).empty());
  const auto year = Plans::getByDuration(Plans::days(360));
  ASSERT_EQ(year.size(), 2u);
  EXPECT_EQ(year[0].id, "12");
  EXPECT_EQ(year[1].id, "23");
  EXPECT_EQ(Plans::findByType(MembershipTypeName::proM3)->id, "22");
  // Types with no plan behind them give an empty result, not a fallback plan.
  for (auto unsold : {MembershipTypeName::giftY1, MembershipTypeName::signupD3, MembershipTypeName::lotteryD7,
                      MembershipTypeName::otherPremiumY1}) {
    EXPECT_FALSE(Plans::findByType(unsold).has_value()) << enumName(unsold).toStdString();
  }
  EXPECT_EQ(Plans::defaultPlan().id, "12");

  struct Kind {
    MembershipTypeName type;
    bool premium;
  };
  for (const auto& k : std::vector<Kind>{{MembershipTypeName::otherPremiumM1, true},
                                         {MembershipTypeName::premiumM1, true},
                                         {MembershipTypeName::otherStandardY1, false},
                                         {MembershipTypeName::giftY1, false},
                                         {MembershipTypeName::proY2, false}}) {
    // Premium is recognised behind OTHER_ as well, and the remaining types read as Pro, even a
    // standard or a gift one.
    EXPECT_EQ(Plans::isPremiumType(k.type), k.premium) << enumName(k.type).toStdString();
    PlanData p;
    p.membershipType = k.type;
    EXPECT_EQ(p.planType(), k.premium ? "Premium" : "Pro");
  }
}

TEST(PlansTest, JsonFormHasMicrosecondsAndNoDiscountOnMonthlyPlans) {
  const auto monthly = *Plans::findByType(MembershipTypeName::proM1);
  const auto j = monthly.toJson();
  EXPECT_FALSE(j.contains("discount"));
  // 30 days are 2,592,000,000,000 microseconds, far beyond 32 bits, so the product starts from a
  // 64-bit value.
  EXPECT_EQ(j["duration"], std::int64_t{30} * 86400 * 1000000);
  EXPECT_EQ(j["membershipType"], "PRO_M1");
  EXPECT_EQ(j["id"], "21");
  const auto yearly = Plans::defaultPlan().toJson();
  EXPECT_EQ(yearly["discount"], 59);
  std::vector<std::string> keys;
  for (auto it = yearly.begin(); it != yearly.end(); ++it) keys.push_back(it.key());
  // The keys are compared in order, which needs an object that keeps insertion order; nlohmann's
  // default one would sort them by name.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "duration", "price", "originalPrice", "discount",
                                            "membershipType", "features"}));
  EXPECT_EQ(yearly["features"].size(), 3u);
}

TEST(PlansTest, FeaturesFollowTheLocaleAtEachAccessAndTakePartInEquality) {
  auto& settings = LocaleSettings::instance();
  const AppLocale before = settings.currentLocale();
  settings.setLocale(AppLocale::en);
  const PlanData english = Plans::defaultPlan();
  // This reference is kept across the locale change and must go on giving the English texts, as a
  // later check relies on it.
  const auto& en = settings.currentRoot().pages().planFeatures();
  EXPECT_EQ(english.features,
            (QStringList{en.premiumDevices(), en.unlimitedTraffic(), en.fasterConnection()}));
  settings.setLocale(AppLocale::zhHans);
  const PlanData chinese = Plans::defaultPlan();
  EXPECT_EQ(chinese.features.front(), settings.currentRoot().pages().planFeatures().premiumDevices());
  EXPECT_NE(chinese.features, english.features);
  EXPECT_NE(chinese, english);
  // A plan read earlier keeps its texts.
  EXPECT_EQ(english.features.front(), en.premiumDevices());

  PlanData reordered = chinese;
  std::swap(reordered.features[0], reordered.features[1]);
  // The same texts in another order: equality looks at the list, not at the set.
  EXPECT_NE(reordered, chinese);
  // Reached even when a check fails, because this test has no fatal assertion.
  settings.setLocale(before);
}

}  // namespace
}  // namespace zorva
