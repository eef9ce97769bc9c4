/*
 * Builds the list of map theme models that the views draw. A fixed table of rows is walked in
 * order; for each row the tile path and the label overlay path are awaited from the offline map
 * service, then texts and asset names are put together from the row's keys. A path that can't be
 * had is logged and becomes an empty string, so one failing theme does not take the whole list
 * down. The provider at the end watches the texts, the locale and the service, and runs the build
 * again when one of them changes.
 */
#include "feature/offline_map/presentation/controller/appearance_map_data.h"

#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "feature/offline_map/data/application/offline_map_service.h"
#include "gen/translations.h"

namespace zorva {
namespace {

// card and preview are file name stems, completed with "_ipad", "_preview" and ".webp" in
// buildCatalogue. They are separate fields because they can differ, as in the last row.
struct CatalogueRow {
  MapTheme theme;
  const char* textKey;
  const char* card;
  const char* preview;
};

// The text keys of the first and last rows do not repeat the theme names.
const CatalogueRow kCatalogue[] = {
    {MapTheme::mapLeisurelySummer, "mapSummer", "mt_summer", "mt_summer"},
    {MapTheme::mapDark, "mapDark", "mt_dark", "mt_dark"},
    {MapTheme::mapIsland, "mapIsland", "mt_island", "mt_island"},
    {MapTheme::mapDynamicSummer, "mapSummerPink", "mt_dy_summer", "mt_summer_pink"},
};

QCoro::Task<QString> templateOrEmpty(QCoro::Task<Result<QString>> call, QString what, MapTheme theme) {
  const Result<QString> r = co_await std::move(call);
  if (r.isSuccess()) co_return r.value();
  static const Logger log(QStringLiteral("AppearanceMapData"));
  log.warning("Failed to get " + what + " path for " + mapThemeName(theme) + ": ", r.failureOrNull());
  co_return QString();
}

// The shared pointers are taken by value so that the texts and the service stay alive while the
// coroutine is suspended between lookups.
QCoro::Task<std::vector<AppearanceMapModel>> buildCatalogue(std::shared_ptr<const Translations> t,
                                                            AppLocale locale,
                                                            std::shared_ptr<OfflineMapService> service) {
  const QString folder = mapPreviewLocaleFolder(locale);
  const QString code = mapOverlayLanguageCode(locale);
  std::vector<AppearanceMapModel> out;
  for (const CatalogueRow& row : kCatalogue) {
    const QString mapPath = co_await templateOrEmpty(service->getMapPath(row.theme), "map", row.theme);
    const QString fontPath =
        co_await templateOrEmpty(service->getFontPath(row.theme, code), "font", row.theme);
    // For the last row the label key becomes
    // "pages.profile.appearance.mapThemes.mapSummerPink.label".
    const QString keys = QStringLiteral("pages.profile.appearance.mapThemes.") + row.textKey;
    const QString cards = QStringLiteral("assets/images/mapTheme/cards/");
    // With zhHant and the mapDark row, slideImageIpad becomes
    // "assets/images/mapTheme/zh-hant/mt_dark_ipad_preview.webp". Cards have no locale folder.
    const QString previews = "assets/images/mapTheme/" + folder + "/";
    AppearanceMapModel m;
    m.name = mapThemeName(row.theme);
    m.image = cards + row.card + ".webp";
    m.imageIpad = cards + row.card + "_ipad.webp";
    m.slideImage = previews + row.preview + "_preview.webp";
    m.slideImageIpad = previews + row.preview + "_ipad_preview.webp";
    m.label = t->text(keys + ".label");
    m.description = t->text(keys + ".description");
    // Both layers are added even when a path is empty, so position 0 stays the tiles and position
    // 1 the overlay.
    m.tileLayers = {MapTileLayer{mapPath}, MapTileLayer{fontPath}};
    out.push_back(std::move(m));
  }
  co_return out;
}

}  // namespace

// Repeats the order of kCatalogue by hand: a theme added or moved there must be changed here too,
// or positions in the two lists stop matching.
const std::vector<MapTheme>& mapThemeCatalogueOrder() {
  static const std::vector<MapTheme> order{MapTheme::mapLeisurelySummer, MapTheme::mapDark,
                                           MapTheme::mapIsland, MapTheme::mapDynamicSummer};
  return order;
}

QString mapOverlayLanguageCode(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return QStringLiteral("zh_hans");
    case AppLocale::en:
      return QStringLiteral("en");
    case AppLocale::ru:
      return QStringLiteral("ru");
    case AppLocale::zhHant:
      return QStringLiteral("zh_hant");
  }
  return QStringLiteral("en");
}

// Differs from mapOverlayLanguageCode in the hyphen, so the two results can't be swapped. The
// return after the switch covers a value outside the enumerators.
QString mapPreviewLocaleFolder(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return QStringLiteral("zh-hans");
    case AppLocale::en:
      return QStringLiteral("en");
    case AppLocale::ru:
      return QStringLiteral("ru");
    case AppLocale::zhHant:
      return QStringLiteral("zh-hant");
  }
  return QStringLiteral("en");
}

const FutureProvider<std::vector<AppearanceMapModel>> appearanceMapDataProvider(
    "appearanceMapDataProvider",
    [](Ref ref) {
      // The lambda is no coroutine itself: all three watches are registered before the build can
      // suspend.
      return buildCatalogue(ref.watch(translationsProvider), ref.watch(localePreferencesProvider),
                            ref.watch(offlineMapServiceProvider));
    },
    Lifetime::keepAlive);

}  // namespace zorva
