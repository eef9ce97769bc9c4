#pragma once
// Holds the one theme download that may run, with its progress and token,
// for the views that show it.
#include <functional>
#include <optional>

#include "feature/offline_map/presentation/state/map_download_state.h"
#include "platform/state/notifier.h"

namespace zorva {

class MapDownloadManagerController : public Notifier<std::optional<MapDownloadState>> {
 public:
  std::optional<MapDownloadState> build() override { return std::nullopt; }

  // Cancels a held download ("Starting new download"), then holds a new one.
  CancellationToken startDownload(MapTheme theme);
  // The three below act only when the held download is for this theme.
  void updateProgress(MapTheme theme, double progress);
  void completeDownload(MapTheme theme);
  void failDownload(MapTheme theme);
  // Cancels the held download ("User canceled download").
  void cancelDownload();
  // Lets go of the download of this token when it is still the held one,
  // without cancelling it (the operation has ended).
  void releaseDownload(const CancellationToken& token);

  std::optional<MapDownloadState> current() const { return state(); }
  // The last registered callback; never cleared.
  std::function<void(MapTheme)> onDownloadComplete;
};

// Lives for the rest of the process once read: a download outlives the sheet.
extern const NotifierProvider<MapDownloadManagerController> mapDownloadManagerControllerProvider;

}  // namespace zorva
