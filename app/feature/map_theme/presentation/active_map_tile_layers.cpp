/*
 * Registers the bundled map archives as Qt resources and publishes the active theme's tile layers.
 * The provider follows the theme controller and registers the archives before handing out layers
 * that may refer to them.
 */
#include "feature/map_theme/presentation/active_map_tile_layers.h"

#include <QCoreApplication>
#include <QResource>

#include "feature/offline_map/presentation/controller/map_theme_controller.h"

namespace zorva {

bool registerBuiltInMapTiles() {
  // The static initialiser runs once per process, so a failed registration is not retried and
  // later calls repeat the first result.
  static const bool registered = [] {
    const QString dir = QCoreApplication::applicationDirPath();
    // The theme pictures ride along; a missing file only leaves them blank.
    QResource::registerResource(dir + QStringLiteral("/map_theme_art.rcc"));
    return QResource::registerResource(dir + QStringLiteral("/map_tiles.rcc"));
  }();
  return registered;
}

const Provider<std::vector<MapTileLayer>> activeMapTileLayersProvider(
    "activeMapTileLayersProvider",
    [](Ref ref) -> std::vector<MapTileLayer> {
      const AsyncValue<AppearanceMapModel> active = ref.watch(mapThemeControllerProvider);
      // An error wins even if a value is still present.
      if (active.hasError() || !active.hasValue()) return {};
      registerBuiltInMapTiles();
      return active.valueOrNull()->tileLayers;
    },
    Lifetime::autoDispose);

}  // namespace zorva
