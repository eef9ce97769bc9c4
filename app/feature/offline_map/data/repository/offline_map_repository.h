#pragma once
// Downloads, unpacks, tests and locates map theme tiles. Every operation
// throws a FailureException on error unless said otherwise.
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "feature/offline_map/data/model/map_theme.h"
#include "platform/async/cancellation.h"

namespace zorva {

using MapDownloadProgress = std::function<void(qint64 received, qint64 total)>;

class OfflineMapRepository {
 public:
  virtual ~OfflineMapRepository() = default;
  // The tile template of the unpacked theme. A call while the theme's
  // operation runs joins it (its own token and callback are not used).
  virtual QCoro::Task<QString> downloadAndExtractMap(MapTheme theme, CancellationToken cancelToken,
                                                     MapDownloadProgress onProgress) = 0;
  // Never throws: false on any error.
  virtual QCoro::Task<bool> isMapDownloaded(MapTheme theme) = 0;
  virtual QCoro::Task<QString> getMapPath(MapTheme theme) = 0;
  virtual QCoro::Task<QString> getFontPath(MapTheme theme, QString languageCode) = 0;
};

}  // namespace zorva
