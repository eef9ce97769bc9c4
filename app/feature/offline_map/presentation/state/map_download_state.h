#pragma once
// The one theme download that may be running.
#include <QString>
#include <cstddef>

#include "feature/offline_map/data/model/map_theme.h"
#include "platform/async/cancellation.h"

namespace zorva {

struct MapDownloadState {
  MapTheme theme = MapTheme::mapDark;
  // Fraction of the archive received: 0 at the start.
  double progress = 0.0;
  // The source whose token the transfer holds; compared by identity.
  std::shared_ptr<CancellationSource> cancelToken;

  bool operator==(const MapDownloadState& o) const {
    return theme == o.theme && progress == o.progress && cancelToken == o.cancelToken;
  }
  std::size_t hash() const;
  QString toString() const;
  MapDownloadState copyWith(double newProgress) const { return {theme, newProgress, cancelToken}; }
};

}  // namespace zorva
