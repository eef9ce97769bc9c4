#include "feature/map_theme/presentation/active_map_tile_layers.h"

#include <QCoreApplication>
#include <QResource>

#include "core/logger/logger.h"
#include "core/preferences/preferences.h"

namespace zorva {

bool registerBuiltInMapTiles() {
  static const bool registered = [] {
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/map_tiles.rcc");
    return QResource::registerResource(file);
  }();
  return registered;
}

const Provider<std::vector<MapTileLayer>> activeMapTileLayersProvider(
    "activeMapTileLayersProvider", [](Ref ref) -> std::vector<MapTileLayer> {
      QString theme;
      try {
        theme = ref.watch(Preferences::mapTheme);
      } catch (const std::exception&) {
        return {};
      }
      if (theme != QLatin1String(kBuiltInMapTheme)) return {};
      registerBuiltInMapTiles();
      return {MapTileLayer{QStringLiteral("assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp")}};
    });

}  // namespace zorva
