/*
 * Keeps the state of at most one download: starting puts a new entry in place, and completing,
 * failing, cancelling or releasing empties it. Calls that report on a download first compare its
 * theme or token with the held entry, so a late report from a replaced download for another theme
 * changes nothing.
 */
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"

namespace zorva {

CancellationToken MapDownloadManagerController::startDownload(MapTheme theme) {
  // Cancel comes before setState, which replaces the state that refers to the old source.
  if (const auto held = state()) held->cancelToken->cancel("Starting new download");
  auto source = std::make_shared<CancellationSource>();
  setState(MapDownloadState{theme, 0.0, source});
  return source->token();
}

void MapDownloadManagerController::updateProgress(MapTheme theme, double progress) {
  const auto held = state();
  if (!held || held->theme != theme) return;
  setState(held->copyWith(progress));
}

void MapDownloadManagerController::completeDownload(MapTheme theme) {
  const auto held = state();
  if (!held || held->theme != theme) return;
  // The state is emptied before the callback runs, so a callback that reads it finds no download
  // held.
  setState(std::nullopt);
  if (onDownloadComplete) onDownloadComplete(theme);
}

void MapDownloadManagerController::failDownload(MapTheme theme) {
  const auto held = state();
  if (!held || held->theme != theme) return;
  setState(std::nullopt);
}

void MapDownloadManagerController::cancelDownload() {
  const auto held = state();
  if (!held) return;
  held->cancelToken->cancel("User canceled download");
  setState(std::nullopt);
}

// Compares tokens, not themes: when the same theme was cancelled and started again, the ending of
// the first attempt must not drop the second.
void MapDownloadManagerController::releaseDownload(const CancellationToken& token) {
  const auto held = state();
  if (!held) return;
  // Tokens of one source share their state; a fresh token compares unequal.
  if (held->cancelToken->token().sameAs(token)) setState(std::nullopt);
}

const NotifierProvider<MapDownloadManagerController> mapDownloadManagerControllerProvider(
    "mapDownloadManagerControllerProvider", Lifetime::keepAlive);

}  // namespace zorva
