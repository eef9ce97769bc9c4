#pragma once

#include <QString>
#include <array>
#include <string_view>

#include "core/util/lat_lng_utils.h"

namespace zorva {

// Centre points of the countries the service serves, used for country
// markers and for nodes whose own coordinates cannot be read.
class CountryCoordinates {
 public:
  struct Entry {
    std::string_view code;  // lower-case ISO 3166-1 alpha-2
    LatLng coordinates;
  };

  static constexpr std::size_t count = 79;
  static const std::array<Entry, count>& values();

  // The point of the country whose code equals `countryCode` ignoring case
  // (the whole text); the point of cn for any other text.
  static LatLng getCoordinatesByCountry(const QString& countryCode);
};

}  // namespace zorva
