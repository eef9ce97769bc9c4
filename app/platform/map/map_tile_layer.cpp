/*
 * Fills a layer's template; "assets/{z}/{x}/{y}.png" with 3, 4, 2 becomes ":/assets/3/4/2.png",
 * where ":/" selects Qt's resource system.
 */
#include "platform/map/map_tile_layer.h"

namespace zorva {

QString mapTilePath(const MapTileLayer& layer, int z, int x, int y) {
  QString path = layer.urlTemplate;
  path.replace(QLatin1String("{z}"), QString::number(z))
      .replace(QLatin1String("{x}"), QString::number(x))
      .replace(QLatin1String("{y}"), QString::number(y));
  if (path.startsWith(QLatin1String("assets/"))) path.prepend(QLatin1String(":/"));
  return path;
}

}  // namespace zorva
