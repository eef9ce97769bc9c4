/*
 * Turns the stored theme name into a catalogue entry and carries out a switch to another theme.
 * build() watches the preference, so writing the name is what makes the new theme active.
 * selectActiveMap first deals with a download already held, then writes at once for an asset theme
 * or one already on disk. Otherwise it downloads, feeding progress to the download manager, and
 * writes the name only after success.
 */
#include "feature/offline_map/presentation/controller/map_theme_controller.h"

#include "core/error/http_failure.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/toast/toasts.h"
#include "feature/offline_map/data/application/offline_map_service.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"

namespace zorva {
namespace {

// A cancelled transfer comes back as a failure like the others; this tells it apart so that it
// raises no error log or toast.
bool isCancelFailure(const Failure& f) {
  auto* http = dynamic_cast<const HttpFailure*>(&f);
  return http && http->type == HttpErrorType::cancel;
}

QCoro::Task<> writeMapTheme(ProviderContainer* c, MapTheme theme) {
  co_await c->read(Preferences::mapTheme.notifier())->update(mapThemeName(theme));
}

}  // namespace

// The watch makes this provider depend on the catalogue, while readFuture waits for its value. A
// stored name without an entry ends the build with UnknownMapTheme.
QCoro::Task<AppearanceMapModel> MapThemeController::build() {
  const QString stored = ref().watch(Preferences::mapTheme);
  ref().watch(appearanceMapDataProvider);
  const std::vector<AppearanceMapModel> catalogue =
      co_await readFuture(ref().container(), appearanceMapDataProvider);
  for (const AppearanceMapModel& m : catalogue)
    if (m.name == stored) co_return m;
  throw UnknownMapTheme(stored);
}

QCoro::Task<> MapThemeController::selectActiveMap(MapTheme theme) {
  // self keeps this object alive across the awaits below, as the provider is autoDispose. The
  // container, service and manager are fetched now so that nothing after an await has to go
  // through ref().
  const auto self = this->self<MapThemeController>();
  ProviderContainer* c = &ref().container();
  const std::shared_ptr<OfflineMapService> service = c->read(offlineMapServiceProvider);
  const std::shared_ptr<MapDownloadManagerController> manager =
      c->read(mapDownloadManagerControllerProvider.notifier());
  // A download for another theme is cancelled even when the new theme needs none; otherwise its
  // success would later overwrite this choice.
  if (const auto held = manager->current()) {
    if (held->theme == theme) co_return;
    manager->cancelDownload();
  }
  if (isAssetMapTheme(theme)) {
    co_await writeMapTheme(c, theme);
    co_return;
  }
  const Result<bool> downloaded = co_await service->isMapDownloaded(theme);
  // A failed check is only logged: it then counts as "not downloaded" and the code goes on to the
  // download.
  if (downloaded.isError())
    logger().warning(QStringLiteral("Failed to check map download status: "), downloaded.failureOrNull());
  if (downloaded.valueOrNull().value_or(false)) {
    co_await writeMapTheme(c, theme);
    co_return;
  }
  const CancellationToken token = manager->startDownload(theme);
  // Held weakly, so a progress callback that outlives this call does not keep the manager alive.
  std::weak_ptr<MapDownloadManagerController> weakManager = manager;
  const Result<QString> result = co_await service->downloadAndExtractMap(
      theme, token, [weakManager, theme](qint64 received, qint64 total) {
        // Without a known positive total there is no fraction to show. With 512 of 2048 bytes the
        // progress becomes 0.25.
        if (total == -1 || total <= 0) return;
        if (auto m = weakManager.lock()) m->updateProgress(theme, double(received) / double(total));
      });
  if (result.isSuccess()) {
    // Written before completeDownload, so the update has been awaited when onDownloadComplete
    // fires.
    co_await writeMapTheme(c, theme);
    manager->completeDownload(theme);
  } else if (!isCancelFailure(result.failure())) {
    logger().error("Map download failed for " + mapThemeName(theme) + ": ", result.failureOrNull());
    manager->failDownload(theme);
    showFailureToast(result.failure(), *c->read(translationsProvider));
  }
  // Whatever ended it, this call's download is no longer running.
  manager->releaseDownload(token);
}

const AsyncNotifierProvider<MapThemeController> mapThemeControllerProvider("mapThemeControllerProvider",
                                                                           Lifetime::autoDispose);

}  // namespace zorva
