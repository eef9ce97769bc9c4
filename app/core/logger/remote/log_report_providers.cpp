/*
 * Wires up log upload: a repository built from the REST report API over the shared HTTP client and
 * from a pending-log store over the application database.
 */
#include "core/logger/remote/log_report_providers.h"

#include "core/database/app_database_provider.h"
#include "core/logger/remote/database_pending_log_store.h"
#include "core/network/http_client_provider.h"

namespace zorva {

// Watching the client means a new client yields a new API object. The cast gives the lambda the
// interface pointer that the provider is declared with.
const Provider<std::shared_ptr<ReportApi>> reportProvider("reportProvider", [](Ref ref) {
  return std::static_pointer_cast<ReportApi>(std::make_shared<RestReportApi>(ref.watch(httpClientProvider)));
});

const Provider<std::shared_ptr<PendingLogStore>> pendingLogDaoProvider(
    "pendingLogDaoProvider",
    [](Ref ref) {
      return std::static_pointer_cast<PendingLogStore>(
          std::make_shared<DatabasePendingLogStore>(ref.read(db::appDatabaseProvider)));
    },
    Lifetime::autoDispose);

const Provider<std::shared_ptr<LogReportRepository>> logReportRepositoryProvider(
    "logReportRepositoryProvider",
    [](Ref ref) {
      return std::static_pointer_cast<LogReportRepository>(std::make_shared<LogReportRepositoryImpl>(
          ref.read(reportProvider), ref.read(pendingLogDaoProvider)));
    },
    Lifetime::autoDispose);

}  // namespace zorva
