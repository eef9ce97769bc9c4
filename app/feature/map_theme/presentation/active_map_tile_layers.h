#pragma once
// The tile layers the home map draws: those of the active map theme entry,
// none while the theme controller loads or failed.
#include <vector>

#include "platform/map/map_tile_layer.h"
#include "platform/state/provider.h"

namespace zorva {

inline constexpr const char* kBuiltInMapTheme = "mapDynamicSummer";

extern const Provider<std::vector<MapTileLayer>> activeMapTileLayersProvider;

// The built-in theme's tiles (map_tiles.rcc) and the theme and app icon
// pictures (map_theme_art.rcc), rendered at build time next
// to the program; registered on first use. False when the file is missing.
bool registerBuiltInMapTiles();

}  // namespace zorva
