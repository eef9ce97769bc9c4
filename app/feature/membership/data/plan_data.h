#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// One paid plan of the catalogue. Prices are US dollars as shown.
struct PlanData {
  QString id;
  std::chrono::microseconds duration{0};
  double price = 0;
  double originalPrice = 0;
  std::optional<int> discount;
  MembershipTypeName membershipType = MembershipTypeName::premiumY1;
  // In the locale that was current when the catalogue was read.
  QStringList features;

  bool operator==(const PlanData&) const = default;

  // Whole days divided by 30 (24, 12, 3, 1).
  int monthNum() const;
  // "Premium" or "Pro".
  QString planType() const;
  // Written only: duration in microseconds, no "discount" when absent.
  json::OrderedJson toJson() const;
  QString toString() const;
};

}  // namespace zorva
