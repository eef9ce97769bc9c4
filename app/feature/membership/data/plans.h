#pragma once

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "feature/membership/data/plan_data.h"

namespace zorva {

// The fixed catalogue of the eight paid plans. Built afresh at each access,
// with the feature texts of the locale current at that moment.
class Plans {
 public:
  using Duration = std::chrono::microseconds;
  // In insertion order: 720, 360, 90, 30 days; Premium first, then Pro.
  using ByDuration = std::vector<std::pair<Duration, std::vector<PlanData>>>;

  static ByDuration plansByDuration();
  // An empty list for a duration outside the catalogue.
  static std::vector<PlanData> getByDuration(Duration duration);
  // Longest first.
  static std::vector<Duration> durations();
  static std::vector<PlanData> all();
  static std::optional<PlanData> findByType(MembershipTypeName type);
  // The one-year Premium plan; throws std::logic_error if the catalogue had none.
  static PlanData defaultPlan();
  static bool isPremiumType(MembershipTypeName type);

  static Duration days(int n) { return std::chrono::duration_cast<Duration>(std::chrono::days(n)); }
};

}  // namespace zorva
