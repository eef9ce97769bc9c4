#pragma once
// The archive store's operations as Results: every thrown Failure becomes
// an Error (any other error an UnexpectedInfraFailure).
#include <memory>

#include "core/error/result.h"
#include "feature/offline_map/data/application/map_archive_extractor.h"
#include "feature/offline_map/data/repository/map_file_operations.h"
#include "feature/offline_map/data/repository/offline_map_repository.h"
#include "platform/state/provider.h"

namespace zorva {

class OfflineMapService {
 public:
  virtual ~OfflineMapService() = default;
  virtual QCoro::Task<Result<QString>> downloadAndExtractMap(MapTheme theme, CancellationToken cancelToken,
                                                             MapDownloadProgress onProgress) = 0;
  virtual QCoro::Task<Result<bool>> isMapDownloaded(MapTheme theme) = 0;
  virtual QCoro::Task<Result<QString>> getMapPath(MapTheme theme) = 0;
  virtual QCoro::Task<Result<QString>> getFontPath(MapTheme theme, QString languageCode) = 0;
};

class OfflineMapServiceImpl : public OfflineMapService {
 public:
  explicit OfflineMapServiceImpl(std::shared_ptr<OfflineMapRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<QString>> downloadAndExtractMap(MapTheme theme, CancellationToken cancelToken,
                                                     MapDownloadProgress onProgress) override;
  QCoro::Task<Result<bool>> isMapDownloaded(MapTheme theme) override;
  QCoro::Task<Result<QString>> getMapPath(MapTheme theme) override;
  QCoro::Task<Result<QString>> getFontPath(MapTheme theme, QString languageCode) override;

 private:
  std::shared_ptr<OfflineMapRepository> repository_;
};

// Limits and folder operations of the store (tests lower and fail them).
extern const Provider<MapArchiveLimits> mapArchiveLimitsProvider;
extern const Provider<std::shared_ptr<MapFileOperations>> mapFileOperationsProvider;
// Both are made synchronously (nothing to wait for once start-up has loaded
// the directories). The service is kept alive and keeps the repository, with
// its pending downloads, alive through its watch.
extern const Provider<std::shared_ptr<OfflineMapRepository>> offlineMapRepositoryProvider;
extern const Provider<std::shared_ptr<OfflineMapService>> offlineMapServiceProvider;

}  // namespace zorva
