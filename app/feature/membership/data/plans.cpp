/*
 * Holds the price table and answers lookups on it. Table rows become plans in plansByDuration
 * alone, and the other lookups go through it directly or by way of all, so each of them rebuilds
 * the whole catalogue. Rows of equal duration must stay next to each other in the table, because
 * grouping looks only at the last group.
 */
#include "feature/membership/data/plans.h"

#include <algorithm>

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

namespace zorva {
namespace {

struct PlanRow {
  int days;
  MembershipTypeName type;
  const char* id;
  double price;
  double originalPrice;
  // Stored, not computed, so it has to be changed along with the prices. It is the saving in whole
  // percent: 58.56 against 142.56 saves 58.9 percent, held as 59.
  std::optional<int> discount;
};

// The two-year Pro plan's list price is 212.12.
const PlanRow kCatalogue[] = {
    {720, MembershipTypeName::premiumY2, "14", 93.12, 285.12, 67},
    {720, MembershipTypeName::proY2, "24", 69.12, 212.12, 67},
    {360, MembershipTypeName::premiumY1, "12", 58.56, 142.56, 59},
    {360, MembershipTypeName::proY1, "23", 46.56, 106.56, 56},
    {90, MembershipTypeName::premiumM3, "13", 26.64, 35.64, 25},
    {90, MembershipTypeName::proM3, "22", 20.64, 26.64, 23},
    {30, MembershipTypeName::premiumM1, "11", 11.88, 11.88, std::nullopt},
    {30, MembershipTypeName::proM1, "21", 8.88, 8.88, std::nullopt},
};

}  // namespace

Plans::ByDuration Plans::plansByDuration() {
  const auto& features = LocaleSettings::instance().currentRoot().pages().planFeatures();
  const QStringList premium{features.premiumDevices(), features.unlimitedTraffic(),
                            features.fasterConnection()};
  const QStringList pro{features.proDevices(), features.unlimitedTraffic()};
  ByDuration out;
  for (const auto& row : kCatalogue) {
    const Duration d = days(row.days);
    // The first 720-day row opens a group, the second joins it, and the first 360-day row opens
    // the next. A row placed apart from its equals would open a second group of the same duration,
    // which getByDuration would never reach.
    if (out.empty() || out.back().first != d) out.emplace_back(d, std::vector<PlanData>{});
    out.back().second.push_back(PlanData{QString::fromLatin1(row.id), d, row.price, row.originalPrice,
                                         row.discount, row.type, isPremiumType(row.type) ? premium : pro});
  }
  return out;
}

std::vector<PlanData> Plans::getByDuration(Duration duration) {
  for (auto& [d, plans] : plansByDuration()) {
    // The match is exact: 360 days finds two plans, 365 days none.
    if (d == duration) return plans;
  }
  return {};
}

std::vector<Plans::Duration> Plans::durations() {
  std::vector<Duration> out;
  for (const auto& entry : plansByDuration()) out.push_back(entry.first);
  // Keeps the order longest first even if the table's groups are rearranged.
  std::sort(out.begin(), out.end(), [](Duration a, Duration b) {
    return std::chrono::duration_cast<std::chrono::days>(a) >
           std::chrono::duration_cast<std::chrono::days>(b);
  });
  return out;
}

std::vector<PlanData> Plans::all() {
  std::vector<PlanData> out;
  for (auto& entry : plansByDuration()) {
    // Moving is fine here, as the grouped list was built for this call only.
    for (auto& p : entry.second) out.push_back(std::move(p));
  }
  return out;
}

std::optional<PlanData> Plans::findByType(MembershipTypeName type) {
  for (auto& p : all()) {
    if (p.membershipType == type) return p;
  }
  return std::nullopt;
}

PlanData Plans::defaultPlan() {
  const MembershipTypeName type = MembershipTypeName::premiumY1;
  if (auto p = findByType(type)) return *p;
  throw std::logic_error("defaultPlanType " + enumText(type).toStdString() + " not found in plans");
}

// Goes by the enumerator's name, ignoring case. Renaming an enumerator can therefore change its
// plan's label and feature list.
bool Plans::isPremiumType(MembershipTypeName type) {
  return enumName(type).toLower().contains(QLatin1String("premium"));
}

}  // namespace zorva
