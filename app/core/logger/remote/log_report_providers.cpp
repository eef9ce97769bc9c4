#include "core/logger/remote/log_report_providers.h"

#include "core/database/app_database_provider.h"
#include "core/logger/remote/database_pending_log_store.h"

#include "core/app_info/app_info.h"
#include "core/secure_storage/secure_storage.h"

#ifndef ZORVA_API_BASE_URL
#define ZORVA_API_BASE_URL "https://api.zorvavpn.com"
#endif

namespace zorva {
namespace {
QCoro::Task<std::optional<QString>> readAccessToken(std::shared_ptr<ISecureStorage> storage) {
  try {
    auto read = storage->read("accessToken");
    co_return co_await std::move(read);
  } catch (...) {
    co_return std::nullopt;
  }
}
}  // namespace

const Provider<QUrl> apiBaseUrlProvider("apiBaseUrlProvider", [](Ref) {
  const QString fromEnv = qEnvironmentVariable("ZORVA_API_BASE_URL");
  return QUrl(fromEnv.isEmpty() ? QStringLiteral(ZORVA_API_BASE_URL) : fromEnv);
});

const Provider<std::shared_ptr<ReportApi>> reportProvider("reportProvider", [](Ref ref) {
  HttpReportApi::Config config;
  config.baseUrl = ref.read(apiBaseUrlProvider);
  const auto info = ref.read(appInfoProvider);
  if (info.hasValue()) config.userAgent = info.valueOrNull()->userAgent();
  auto storage = ref.read(secureStorageProvider);
  config.accessToken = [storage] { return readAccessToken(storage); };
  return std::static_pointer_cast<ReportApi>(std::make_shared<HttpReportApi>(std::move(config)));
});

const Provider<std::shared_ptr<PendingLogStore>> pendingLogDaoProvider("pendingLogDaoProvider", [](Ref ref) {
  return std::static_pointer_cast<PendingLogStore>(
      std::make_shared<DatabasePendingLogStore>(ref.read(db::appDatabaseProvider)));
});

const Provider<std::shared_ptr<LogReportRepository>> logReportRepositoryProvider(
    "logReportRepositoryProvider",
    [](Ref ref) {
      return std::static_pointer_cast<LogReportRepository>(std::make_shared<LogReportRepositoryImpl>(
          ref.read(reportProvider), ref.read(pendingLogDaoProvider)));
    },
    Lifetime::autoDispose);

}  // namespace zorva
