#pragma once
// One raster layer of the map: a template of tile addresses with {z}, {x}
// and {y}. An address under "assets/" names a bundled resource, any other a
// file on disk.
#include <QString>

namespace zorva {

struct MapTileLayer {
  QString urlTemplate;
  double opacity = 1.0;
  bool operator==(const MapTileLayer&) const = default;
};

// The path QFile opens for one tile of the layer.
QString mapTilePath(const MapTileLayer& layer, int z, int x, int y);

}  // namespace zorva
