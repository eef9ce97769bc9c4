#pragma once
// The active map theme: the catalogue entry named by "map_theme". Switching
// downloads a missing theme first; only selectActiveMap writes the choice.
#include "core/logger/logger.h"
#include "feature/offline_map/data/model/map_theme.h"
#include "feature/offline_map/presentation/state/appearance_map_model.h"
#include "platform/state/async_providers.h"

namespace zorva {

// A stored name that is no catalogue entry.
class UnknownMapTheme : public std::runtime_error {
 public:
  explicit UnknownMapTheme(const QString& name)
      : std::runtime_error(("Unknown map theme: " + name).toStdString()) {}
};

class MapThemeController : public AsyncNotifier<AppearanceMapModel>, public PresLogger<MapThemeController> {
 public:
  QCoro::Task<AppearanceMapModel> build() override;
  // Completes when the switch or the attempt is over; reports download
  // failures itself (log and toast). A second call for the theme whose
  // download runs does nothing.
  QCoro::Task<> selectActiveMap(MapTheme theme);
};

extern const AsyncNotifierProvider<MapThemeController> mapThemeControllerProvider;

}  // namespace zorva
