#pragma once

namespace zorva {

// A position on the map in degrees.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const GeoPoint&) const = default;
};

}  // namespace zorva
