#pragma once

#include <memory>

#include "core/logger/remote/log_report_repository.h"
#include "platform/state/provider.h"

namespace zorva {

// A ReportApi over the shared client; rebuilt with it.
extern const Provider<std::shared_ptr<ReportApi>> reportProvider;
// The pending-log queue; in memory until the database's pending-logs table is wired here.
extern const Provider<std::shared_ptr<PendingLogStore>> pendingLogDaoProvider;
extern const Provider<std::shared_ptr<LogReportRepository>> logReportRepositoryProvider;

}  // namespace zorva
