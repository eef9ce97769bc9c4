#include <gtest/gtest.h>

#include "feature/split_tunneling/data/mock_split_tunneling_service.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using Scope = SplitTunnelingRuleScope;

SplitTunnelingRule rule(QString id, QString domain, bool enabled = true,
                        Scope scope = Scope::includeSubdomains) {
  return {std::move(id), std::move(domain), QString(), enabled, scope};
}

QString errorText(const Failure& f) { return f.toString(); }

// Fills the list up to `count` rules.
void fillTo(MockSplitTunnelingService& s, int count) {
  int n = 0;
  while (static_cast<int>(runTask(s.load()).value().rules.size()) < count)
    ASSERT_TRUE(runTask(s.saveRule(rule({}, "filler" + QString::number(n++) + ".example"))).isSuccess());
}

TEST(SplitTunnelingService, SavedRulesAreNormalizedAndEnterAtTheFront) {
  MockSplitTunnelingService s;
  const auto seeded = runTask(s.load()).value();
  ASSERT_EQ(seeded.rules.size(), 10u);
  EXPECT_TRUE(seeded.enabled);
  EXPECT_EQ(seeded.rules[0].id, "mock-1");

  SplitTunnelingRule typed = rule({}, "  *.Example.COM ");
  typed.note = "  mine ";
  const auto after = runTask(s.saveRule(typed)).value();
  ASSERT_EQ(after.rules.size(), 11u);
  EXPECT_EQ(after.rules[0].id, "mock-100");
  EXPECT_EQ(after.rules[0].domainOrIp, "example.com");
  EXPECT_EQ(after.rules[0].note, "mine");
  EXPECT_EQ(after.rules[0].displayDomain(), "*.example.com");
  EXPECT_EQ(seeded.rules.size(), 10u) << "an earlier snapshot keeps its own list";

  SplitTunnelingRule edited = after.rules[3];
  edited.note = "changed";
  const auto replaced = runTask(s.saveRule(edited)).value();
  EXPECT_EQ(replaced.rules.size(), 11u);
  EXPECT_EQ(replaced.rules[3].note, "changed") << "replaced in place";
}

TEST(SplitTunnelingService, TheListHoldsAtMostOneHundredRules) {
  MockSplitTunnelingService s;
  fillTo(s, 100);
  const auto before = runTask(s.load()).value().rules;
  const auto refused = runTask(s.saveRule(rule({}, "one-more.example")));
  ASSERT_TRUE(refused.isError());
  EXPECT_TRUE(errorText(refused.failure()).contains("Maximum rule count reached"));
  EXPECT_EQ(runTask(s.load()).value().rules.size(), 100u);

  SplitTunnelingRule existing = before[50];
  existing.enabled = !existing.enabled;
  EXPECT_TRUE(runTask(s.saveRule(existing)).isSuccess()) << "replacing still works when full";

  // The refused rule used up its number.
  ASSERT_TRUE(runTask(s.deleteRules({before[0].id})).isSuccess());
  EXPECT_EQ(runTask(s.saveRule(rule({}, "next.example"))).value().rules[0].id,
            "mock-" + QString::number(100 + 90 + 1));
}

TEST(SplitTunnelingService, ImportsAppendNewDestinationsOnly) {
  MockSplitTunnelingService s;
  EXPECT_TRUE(runTask(s.previewImport("   ")).isError());
  const auto preview = runTask(s.previewImport("0123")).value();
  EXPECT_EQ(preview.foundCount, 10);
  ASSERT_EQ(preview.rules.size(), 3u);

  auto once = runTask(s.importRules(preview)).value().rules;
  ASSERT_EQ(once.size(), 13u);
  EXPECT_EQ(once[10].id, "mock-100");
  EXPECT_EQ(once[12].id, "mock-102");
  EXPECT_EQ(once[12].scope, Scope::exact);
  EXPECT_EQ(runTask(s.importRules(preview)).value().rules.size(), 13u) << "all three already present";

  MockSplitTunnelingService nearlyFull;
  fillTo(nearlyFull, 99);
  EXPECT_EQ(runTask(nearlyFull.importRules(preview)).value().rules.size(), 100u);

  MockSplitTunnelingService caseOnly;
  SplitRuleImportPreview upper;
  upper.rules = {rule("x", "PayPal.com")};
  EXPECT_EQ(runTask(caseOnly.importRules(upper)).value().rules.size(), 11u) << "plain text comparison";
}

TEST(SplitTunnelingService, RoutingCheckMatchesEnabledRulesInOrder) {
  MockSplitTunnelingService s;
  runTask(s.deleteRules({"mock-1", "mock-2", "mock-3", "mock-4", "mock-5", "mock-6", "mock-7", "mock-8",
                         "mock-9", "mock-10", "unknown"}));
  runTask(s.saveRule(rule("exact", "exact.example", true, Scope::exact)));
  runTask(s.saveRule(rule("off", "off.example", false)));
  runTask(s.saveRule(rule("wide", "example.org")));
  runTask(s.saveRule(rule("first", "a.example.org")));
  struct Case {
    QString destination;
    QString matched;  // empty: no match
  };
  const Case cases[] = {
      {"example.org", "wide"},    {"A.Example.ORG", "first"}, {"b.a.example.org", "first"},
      {"x.example.org", "wide"},  {"badexample.org", ""},     {"*.example.org", "wide"},
      {"exact.example", "exact"}, {"sub.exact.example", ""},  {"off.example", ""},
      {"example.org.", ""},
  };
  for (const auto& c : cases) {
    const auto r = runTask(s.checkRouting(c.destination)).value();
    EXPECT_EQ(r.bypassesVpn, !c.matched.isEmpty()) << c.destination.toStdString();
    EXPECT_EQ(r.matchedRule ? r.matchedRule->id : QString(), c.matched) << c.destination.toStdString();
  }
  runTask(s.updateEnabled(false));
  EXPECT_FALSE(runTask(s.checkRouting("example.org")).value().bypassesVpn);
}

TEST(SplitTunnelingService, SharingNeedsAKnownRule) {
  MockSplitTunnelingService s;
  EXPECT_TRUE(errorText(runTask(s.createShareId({})).failure()).contains("No rules selected"));
  EXPECT_TRUE(runTask(s.createShareId({"nope"})).isError());
  EXPECT_EQ(runTask(s.createShareId({"nope", "mock-4"})).value(), "0123456789000000");
  EXPECT_EQ(runTask(s.deleteRules({"nope"})).value().rules.size(), 10u);
}

}  // namespace
}  // namespace zorva
