#include "feature/map_theme/presentation/active_map_tile_layers.h"

#include <QCoreApplication>
#include <QResource>

#include "feature/offline_map/presentation/controller/map_theme_controller.h"

namespace zorva {

bool registerBuiltInMapTiles() {
  static const bool registered = [] {
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/map_tiles.rcc");
    return QResource::registerResource(file);
  }();
  return registered;
}

const Provider<std::vector<MapTileLayer>> activeMapTileLayersProvider(
    "activeMapTileLayersProvider",
    [](Ref ref) -> std::vector<MapTileLayer> {
      const AsyncValue<AppearanceMapModel> active = ref.watch(mapThemeControllerProvider);
      if (active.hasError() || !active.hasValue()) return {};
      registerBuiltInMapTiles();
      return active.valueOrNull()->tileLayers;
    },
    Lifetime::autoDispose);

}  // namespace zorva
