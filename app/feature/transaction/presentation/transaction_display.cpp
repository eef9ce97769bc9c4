/*
 * Turns an order's membership type, upgrade links and price into display texts. paidPlanOf()
 * reduces the type to tier, count and period, from which both categoryDisplay() and
 * upgradeFromToHint() choose a translation. transactionTitle() joins the pair that
 * categoryDisplay() returns.
 */
#include "feature/transaction/presentation/transaction_display.h"

#include "core/util/utils.h"
#include "gen/translations.h"

namespace zorva {

namespace {

enum class PlanPeriod { month, year };

struct PaidPlan {
  bool premium = false;
  int n = 1;
  PlanPeriod period = PlanPeriod::year;
};

// For example, proM3 gives a non-premium plan with n = 3 and a monthly period. A new paid type
// needs its own case here; until then it falls to the default and is shown as having no plan.
std::optional<PaidPlan> paidPlanOf(MembershipTypeName type) {
  switch (type) {
    case MembershipTypeName::proM1: return PaidPlan{false, 1, PlanPeriod::month};
    case MembershipTypeName::proM3: return PaidPlan{false, 3, PlanPeriod::month};
    case MembershipTypeName::proY1: return PaidPlan{false, 1, PlanPeriod::year};
    case MembershipTypeName::proY2: return PaidPlan{false, 2, PlanPeriod::year};
    case MembershipTypeName::premiumM1: return PaidPlan{true, 1, PlanPeriod::month};
    case MembershipTypeName::premiumM3: return PaidPlan{true, 3, PlanPeriod::month};
    case MembershipTypeName::premiumY1: return PaidPlan{true, 1, PlanPeriod::year};
    case MembershipTypeName::premiumY2: return PaidPlan{true, 2, PlanPeriod::year};
    default: return std::nullopt;
  }
}

}  // namespace

std::pair<QString, QString> categoryDisplay(const TransactionModel& t, const Translations& tr) {
  const auto& stripe = tr.pages().purchase().stripe();
  const auto plan = paidPlanOf(t.membershipTypeName);
  // Returns before `subscription` is looked at, so that flag has no effect on a type without a
  // plan.
  if (!plan) return {QString(), stripe.singlePurchase()};
  const auto& c = tr.pages().membershipTransaction().membershipCategory();
  QString category;
  if (plan->premium)
    category = plan->period == PlanPeriod::month ? c.premiumMonth(plan->n) : c.premiumYear(plan->n);
  else
    category = plan->period == PlanPeriod::month ? c.proMonth(plan->n) : c.proYear(plan->n);
  return {category, t.subscription ? stripe.subscription() : stripe.singlePurchase()};
}

std::optional<QString> upgradeFromToHint(const TransactionModel& t, const Translations& tr) {
  const auto& common = tr.pages().common();
  // The two links give four cases. With neither there is no note; with only a successor, the
  // current-plan text; with both, an order in the middle of a chain, no note again; with only a
  // predecessor, the upgrade note built below.
  if (!t.upgradedFromTransactionId) {
    if (t.upgradedToTransactionId) return common.currentPlanDetails();
    return std::nullopt;
  }
  if (t.upgradedToTransactionId) return std::nullopt;
  // Types outside the paid plans still get a note: the yearly one, n = 1,
  // without a plan word.
  const auto plan = paidPlanOf(t.membershipTypeName);
  const QString planType = !plan ? QString() : plan->premium ? QStringLiteral("Premium") : QStringLiteral("Pro");
  const int n = plan ? plan->n : 1;
  // The list price of the membership type, which is a separate field from the `priceCents` shown
  // as the amount in the list row.
  const QString price = toDollarString(t.membershipTypePriceCents);
  if (plan && plan->period == PlanPeriod::month) return common.upgradedPlanDetailsMonthly(n, planType, price);
  return common.upgradedPlanDetailsYearly(n, planType, price);
}

QString transactionTitle(const TransactionModel& t, const Translations& tr) {
  const auto [category, type] = categoryDisplay(t, tr);
  return category.isEmpty() ? type : category + QStringLiteral(" | ") + type;
}

}  // namespace zorva
