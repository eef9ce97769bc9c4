/*
 * Builds the persistent remote printer over the repository read from the container.
 */
#include "core/logger/remote_log_printer_factory.h"

#include "core/logger/remote/log_report_providers.h"
#include "core/logger/remote/persistent_remote_log_printer.h"

namespace zorva {

std::shared_ptr<LogPrinter> makeRemoteLogPrinter(std::function<QString()> deviceId,
                                                 std::function<std::optional<QString>()> userId,
                                                 ProviderContainer& container) {
  // The provider is auto-disposed; the printer's shared pointer keeps the repository alive.
  auto repository = container.read(logReportRepositoryProvider);
  return std::make_shared<PersistentRemoteLogPrinter>(std::move(deviceId), std::move(userId), repository);
}

}  // namespace zorva
