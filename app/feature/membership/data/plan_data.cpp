/*
 * Derives the month count and tier label of a plan from its stored fields, and writes the plan out
 * as JSON or readable text.
 */
#include "feature/membership/data/plan_data.h"

#include "feature/membership/data/plans.h"

namespace zorva {

// Both steps round down: 45 days give 1 and 29 days give 0.
int PlanData::monthNum() const {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::days>(duration).count() / 30);
}

// Every type that isPremiumType rejects is labelled Pro, whether or not it is a Pro plan.
QString PlanData::planType() const {
  return Plans::isPremiumType(membershipType) ? QStringLiteral("Premium") : QStringLiteral("Pro");
}

json::OrderedJson PlanData::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["id"] = json::str(id);
  // Needs 64 bits: 30 days are already 2592000000000 microseconds.
  o["duration"] = static_cast<std::int64_t>(duration.count());
  o["price"] = price;
  o["originalPrice"] = originalPrice;
  if (discount) o["discount"] = *discount;
  o["membershipType"] = json::str(wireName(membershipType));
  json::OrderedJson list = json::OrderedJson::array();
  for (const auto& f : features) list.push_back(json::str(f));
  o["features"] = list;
  return o;
}

QString PlanData::toString() const {
  return "PlanData(id: " + id +
         ", duration: " + QString::number(std::chrono::duration_cast<std::chrono::days>(duration).count()) +
         " days, price: " + QString::number(price, 'f', 2) +
         ", originalPrice: " + QString::number(originalPrice, 'f', 2) +
         ", discount: " + (discount ? QString::number(*discount) : QStringLiteral("null")) +
         ", membershipType: " + enumText(membershipType) + ", features: [" + features.join(", ") + "])";
}

}  // namespace zorva
