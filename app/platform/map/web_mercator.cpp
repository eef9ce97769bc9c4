/*
 * Converts between degrees and world pixels, with y growing downwards from the north edge; within
 * kMaxLatitude, project and unproject undo each other at the same zoom.
 */
#include "platform/map/web_mercator.h"

#include <algorithm>
#include <cmath>

namespace zorva::web_mercator {

double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

QPointF project(const GeoPoint& point, double zoom) {
  const double size = worldSize(zoom);
  // At a pole s would be 1 or -1 and the logarithm infinite; the clamp puts latitude 90 at a y of
  // about 0 instead.
  const double lat = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude);
  const double s = std::sin(lat * M_PI / 180.0);
  const double x = (point.longitude + 180.0) / 360.0 * size;
  const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI)) * size;
  return {x, y};
}

GeoPoint unproject(const QPointF& pixel, double zoom) {
  const double size = worldSize(zoom);
  const double lon = pixel.x() / size * 360.0 - 180.0;
  const double n = M_PI - 2.0 * M_PI * pixel.y() / size;
  const double lat = 180.0 / M_PI * std::atan(std::sinh(n));
  return {lat, lon};
}

}  // namespace zorva::web_mercator
