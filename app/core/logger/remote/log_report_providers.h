#pragma once

#include <QUrl>
#include <memory>

#include "core/logger/remote/log_report_repository.h"
#include "platform/state/provider.h"

namespace zorva {

// The backend's base URL: the ZORVA_API_BASE_URL environment value, else the build's.
extern const Provider<QUrl> apiBaseUrlProvider;
extern const Provider<std::shared_ptr<ReportApi>> reportProvider;
// The pending-log queue; in memory until the database's pending-logs table is wired here.
extern const Provider<std::shared_ptr<PendingLogStore>> pendingLogDaoProvider;
extern const Provider<std::shared_ptr<LogReportRepository>> logReportRepositoryProvider;

}  // namespace zorva
