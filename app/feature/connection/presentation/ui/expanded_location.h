#pragma once
#include <QString>
#include <optional>

namespace zorva {

// What the desktop layout has opened: a whole country (no city) or one city.
struct ExpandedLocation {
  std::optional<QString> city;
  QString country;
  bool operator==(const ExpandedLocation&) const = default;
};

}  // namespace zorva
