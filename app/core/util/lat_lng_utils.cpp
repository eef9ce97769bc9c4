/*
 * Parses and range-checks coordinates; the comma form splits its text and hands both parts to
 * tryParseLatLng, so the same limits, inclusive at both ends, apply to either form.
 */
#include "core/util/lat_lng_utils.h"

#include <QStringList>
#include <cmath>

namespace zorva {

bool isValidLatitude(double v) { return std::isfinite(v) && v >= -90 && v <= 90; }
bool isValidLongitude(double v) { return std::isfinite(v) && v >= -180 && v <= 180; }
bool isValidLatLng(const LatLng& p) { return isValidLatitude(p.latitude) && isValidLongitude(p.longitude); }

std::optional<LatLng> tryParseLatLng(const QString& latitude, const QString& longitude) {
  bool okLat = false;
  bool okLng = false;
  const double lat = latitude.trimmed().toDouble(&okLat);
  const double lng = longitude.trimmed().toDouble(&okLng);
  if (!okLat || !okLng) return std::nullopt;
  LatLng p{lat, lng};
  if (!isValidLatLng(p)) return std::nullopt;
  return p;
}

std::optional<LatLng> tryParseLatLngPreference(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 2) return std::nullopt;
  return tryParseLatLng(parts[0], parts[1]);
}

}  // namespace zorva
