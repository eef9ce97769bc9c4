#pragma once
// The catalogue of map themes in display order, with localized texts,
// pictures and the two tile layers each draws.
#include <QString>
#include <vector>

#include "feature/offline_map/data/model/map_theme.h"
#include "feature/offline_map/presentation/state/appearance_map_model.h"
#include "i18n/app_locale.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Catalogue order (not the MapTheme order).
const std::vector<MapTheme>& mapThemeCatalogueOrder();
// "zh_hans", "en", "ru", "zh_hant": the label overlays' folders.
QString mapOverlayLanguageCode(AppLocale locale);
// "zh-hans", "en", "ru", "zh-hant": the previews' folders.
QString mapPreviewLocaleFolder(AppLocale locale);

// Rebuilt when the texts, the locale or the offline map service change.
extern const FutureProvider<std::vector<AppearanceMapModel>> appearanceMapDataProvider;

}  // namespace zorva
