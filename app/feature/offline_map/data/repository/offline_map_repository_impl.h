#pragma once

#include <QString>
#include <map>
#include <memory>

#include "core/logger/logger.h"
#include "feature/offline_map/data/application/map_archive_extractor.h"
#include "feature/offline_map/data/repository/map_file_operations.h"
#include "feature/offline_map/data/repository/offline_map_repository.h"
#include "platform/async/completer.h"
#include "platform/rest/rest_client.h"

namespace zorva {

// Themes live in "maps" of the working directory, one folder each; an
// archive is fetched into "temp", unpacked into a staging folder beside the
// target and swapped in by renames, so the old tiles stay usable until the
// new set is complete.
class OfflineMapRepositoryImpl : public OfflineMapRepository,
                                 public std::enable_shared_from_this<OfflineMapRepositoryImpl> {
 public:
  struct Options {
    QString workingDir;
    std::shared_ptr<rest::RestClient> client;
    // "" = the build's static download base.
    QString downloadBase;
    MapArchiveLimits limits;
    std::shared_ptr<MapFileOperations> files = defaultMapFileOperations();
  };
  explicit OfflineMapRepositoryImpl(Options options);

  QCoro::Task<QString> downloadAndExtractMap(MapTheme theme, CancellationToken cancelToken,
                                             MapDownloadProgress onProgress) override;
  QCoro::Task<bool> isMapDownloaded(MapTheme theme) override;
  QCoro::Task<QString> getMapPath(MapTheme theme) override;
  QCoro::Task<QString> getFontPath(MapTheme theme, QString languageCode) override;

  QString mapsDir() const;
  QString mapDirectory(MapTheme theme) const;
  bool hasPending(MapTheme theme) const { return pending_.count(theme) > 0; }

 private:
  using Pending = std::shared_ptr<Completer<QString>>;
  static QCoro::Task<> runOperation(std::shared_ptr<OfflineMapRepositoryImpl> self, MapTheme theme,
                                    CancellationToken token, MapDownloadProgress onProgress, Pending done);
  void forget(MapTheme theme, const Pending& done);
  QCoro::Task<QString> doDownloadAndExtractMap(MapTheme theme, CancellationToken token,
                                               MapDownloadProgress onProgress);
  QCoro::Task<QString> extractZip(MapTheme theme, QString zipPath);
  QCoro::Task<bool> deleteDirectoryBestEffort(QString path, QString label);

  Options options_;
  std::map<MapTheme, Pending> pending_;
  Logger log_{QStringLiteral("OfflineMapRepositoryImpl")};
};

}  // namespace zorva
