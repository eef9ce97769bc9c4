#pragma once

#include <QString>
#include <optional>

namespace zorva {

struct LatLng {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const LatLng&) const = default;
};

bool isValidLatitude(double value);
bool isValidLongitude(double value);
bool isValidLatLng(const LatLng& point);
// Both texts as decimals (blanks allowed) and both in range, else none.
std::optional<LatLng> tryParseLatLng(const QString& latitude, const QString& longitude);
// "lat,lng" with exactly two parts.
std::optional<LatLng> tryParseLatLngPreference(const QString& text);

}  // namespace zorva
