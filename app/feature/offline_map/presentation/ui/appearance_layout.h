#pragma once
// The sizes and button states of the appearance page and the theme sheet, as
// pure functions of what the views read.
#include <QString>
#include <optional>

#include "feature/offline_map/presentation/state/map_download_state.h"

namespace zorva {

class Translations;

// (W - 2 x 20 - 2 x 8) / 3.
double themeCellWidth(double windowWidth);
// (W - (2 x 8 + 2 x 20 + 6 x 1.2)) / 3, the last term as double arithmetic
// gives it (7.199999999999999): the icon cards are a hair narrower.
double iconCellWidth(double windowWidth);
// The device model names a tablet ("ipad", "pad", "tablet", "tab",
// "matepad", "mediapad", any case).
bool isPadDeviceModel(const QString& deviceModel);
// progress x 100 as a whole number, an exact half going up.
int percentOf(double progress);

// The sheet's apply button, in the first state that matches.
struct ApplyButtonState {
  enum class Kind { inUse, loading, apply };
  Kind kind = Kind::apply;
  QString text;
  bool showsDownloadIcon = false;
  // Takes taps (only "Apply" does).
  bool enabled = false;
  std::optional<double> progress;
};
ApplyButtonState applyButtonState(int currentIndex, std::optional<int> inUseIndex, MapTheme currentTheme,
                                  const std::optional<MapDownloadState>& download, const Translations& t);

}  // namespace zorva
