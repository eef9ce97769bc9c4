/*
 * Runs the repository's operations behind Results and wires up the providers that build the store.
 * Each service method gives safeCall a lambda that starts the matching repository coroutine, so
 * the error handling sits in one place and the repository can simply throw. The repository
 * provider gathers directory, client, address, limits and file operations into one Options value;
 * requireValue there means the directories must be loaded before the provider is first used.
 */
#include "feature/offline_map/data/application/offline_map_service.h"

#include "core/directories/app_directories.h"
#include "core/error/service_error_handler.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "feature/offline_map/data/repository/offline_map_repository_impl.h"

namespace zorva {

QCoro::Task<Result<QString>> OfflineMapServiceImpl::downloadAndExtractMap(MapTheme theme,
                                                                          CancellationToken cancelToken,
                                                                          MapDownloadProgress onProgress) {
  // The lambda captures its own reference to the repository and copies of the arguments, not
  // `this`, so the operation can outlast the service object.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<QString>([repository, theme, cancelToken, onProgress] {
    return repository->downloadAndExtractMap(theme, cancelToken, onProgress);
  });
}

QCoro::Task<Result<bool>> OfflineMapServiceImpl::isMapDownloaded(MapTheme theme) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>(
      [repository, theme] { return repository->isMapDownloaded(theme); });
}

QCoro::Task<Result<QString>> OfflineMapServiceImpl::getMapPath(MapTheme theme) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<QString>(
      [repository, theme] { return repository->getMapPath(theme); });
}

QCoro::Task<Result<QString>> OfflineMapServiceImpl::getFontPath(MapTheme theme, QString languageCode) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<QString>(
      [repository, theme, languageCode] { return repository->getFontPath(theme, languageCode); });
}

const Provider<MapArchiveLimits> mapArchiveLimitsProvider("mapArchiveLimitsProvider",
                                                          [](Ref) { return MapArchiveLimits{}; });

const Provider<std::shared_ptr<MapFileOperations>> mapFileOperationsProvider(
    "mapFileOperationsProvider", [](Ref) { return defaultMapFileOperations(); });

namespace {

// The static host is no backend: no client key, no per-request headers, no
// proof-of-work step, no bearer token. Only the trust settings are shared.
std::shared_ptr<rest::RestClient> staticDownloadClient(const NetworkSettings& settings) {
  rest::BaseOptions base;
  // 30 seconds to connect and 60 to receive.
  base.connectTimeout = Milliseconds(30'000);
  base.receiveTimeout = Milliseconds(60'000);
  auto client = std::make_shared<rest::RestClient>(base);
  // Without a configuration in the settings the client keeps its own TLS defaults.
  if (settings.sslConfiguration) client->setSslConfiguration(*settings.sslConfiguration);
  return client;
}

}  // namespace

const Provider<std::shared_ptr<OfflineMapRepository>> offlineMapRepositoryProvider(
    "offlineMapRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<OfflineMapRepository> {
      OfflineMapRepositoryImpl::Options o;
      o.workingDir = ref.read(appDirectoriesProvider).requireValue().workingDir;
      o.client = staticDownloadClient(ref.read(networkSettingsProvider));
      // An empty base is allowed: mapThemeDownloadUrl then keeps the one from the build settings.
      o.downloadBase = ref.read(staticDownloadBaseProvider);
      // Used twice by the repository: archiveBytes caps the download, and the whole set goes to
      // the extractor.
      o.limits = ref.read(mapArchiveLimitsProvider);
      o.files = ref.read(mapFileOperationsProvider);
      // It has to be owned by a shared_ptr, because starting a download calls shared_from_this.
      return std::make_shared<OfflineMapRepositoryImpl>(std::move(o));
    },
    Lifetime::autoDispose);

const Provider<std::shared_ptr<OfflineMapService>> offlineMapServiceProvider(
    "offlineMapServiceProvider",
    [](Ref ref) -> std::shared_ptr<OfflineMapService> {
      return std::make_shared<OfflineMapServiceImpl>(ref.watch(offlineMapRepositoryProvider));
    },
    Lifetime::keepAlive);

}  // namespace zorva
