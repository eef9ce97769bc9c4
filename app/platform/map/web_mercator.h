#pragma once
// Spherical Web Mercator (EPSG:3857) in world pixels of 256-px tiles:
// at zoom z the world is 256 * 2^z pixels square.
#include <QPointF>

#include "platform/map/geo_point.h"

namespace zorva::web_mercator {

constexpr int kTileSize = 256;
constexpr double kMaxLatitude = 85.05112878;

double worldSize(double zoom);
QPointF project(const GeoPoint& point, double zoom);
GeoPoint unproject(const QPointF& pixel, double zoom);

}  // namespace zorva::web_mercator
