/*
 * Computes cell widths from the window width, recognises tablet model names, and picks the apply
 * button's state from what the sheet shows. Nothing here keeps state, so equal inputs give equal
 * results.
 */
#include "feature/offline_map/presentation/ui/appearance_layout.h"

#include <QStringList>
#include <cmath>

#include "gen/translations.h"

namespace zorva {

// A window 390 wide gives (390 - 40 - 16) / 3, about 111.33; the caller rounds.
double themeCellWidth(double windowWidth) { return (windowWidth - 2 * 20.0 - 2 * 8.0) / 3; }

// A window 390 wide gives (390 - 63.2) / 3, about 108.93.
double iconCellWidth(double windowWidth) {
  const double borders = 6 * 1.2;
  return (windowWidth - (2 * 8.0 + 2 * 20.0 + borders)) / 3;
}

bool isPadDeviceModel(const QString& deviceModel) {
  const QString m = deviceModel.toLower();
  // Matches anywhere in the name, so "pad" and "tab" already cover the longer words that contain
  // them.
  for (const char* word : {"ipad", "pad", "tablet", "tab", "matepad", "mediapad"})
    if (m.contains(QLatin1String(word))) return true;
  return false;
}

// 0.125 gives 12.5 and so 13. The result is not clamped to 0..100.
int percentOf(double progress) { return static_cast<int>(std::floor(progress * 100 + 0.5)); }

ApplyButtonState applyButtonState(int currentIndex, std::optional<int> inUseIndex, MapTheme currentTheme,
                                  const std::optional<MapDownloadState>& download, const Translations& t) {
  const auto& status = t.pages().profile().appearance().status();
  ApplyButtonState s;
  // Tested first, so a theme in use shows as such even while a download for it is held.
  if (inUseIndex && *inUseIndex == currentIndex) {
    s.kind = ApplyButtonState::Kind::inUse;
    s.text = status.inUse();
    return s;
  }
  // A download of another theme does not match: this button then stays on "apply" and enabled.
  if (download && download->theme == currentTheme) {
    s.kind = ApplyButtonState::Kind::loading;
    s.text = status.loading(percentOf(download->progress));
    s.showsDownloadIcon = true;
    s.progress = download->progress;
    return s;
  }
  s.kind = ApplyButtonState::Kind::apply;
  s.text = status.useNow();
  s.enabled = true;
  return s;
}

}  // namespace zorva
