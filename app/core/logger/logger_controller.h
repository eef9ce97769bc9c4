#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/app_info/environment.h"
#include "core/logger/console_printer.h"
#include "core/logger/logger.h"

namespace zorva {

class ProviderContainer;

using DeviceIdSource = std::function<QString()>;
using UserIdSource = std::function<std::optional<QString>()>;

// The process-wide printer: console first, then each extra printer in the
// order they were added.
class LoggerController : public LogPrinter, public InfraLogger<LoggerController> {
 public:
  // Console alone, all levels.
  static void preInit();
  // Creates the one controller and makes it the printer, all levels.
  static void init();
  // Adds the remote printer outside dev, then sets the environment's threshold.
  static void postInit(Environment environment, DeviceIdSource deviceId, ProviderContainer& container,
                       UserIdSource userId);
  static LoggerController* instance() { return instance_.get(); }
  static LogLevel thresholdFor(Environment environment);

  explicit LoggerController(std::shared_ptr<LogPrinter> console);
  void onLog(const LogRecord& record) override;
  // Stored under "remote" unless that key already holds a printer.
  void addPrinter(std::shared_ptr<LogPrinter> printer);
  std::shared_ptr<LogPrinter> printer(const QString& key) const;

 private:
  static std::shared_ptr<LoggerController> instance_;
  std::shared_ptr<LogPrinter> console_;
  std::vector<std::pair<QString, std::shared_ptr<LogPrinter>>> extras_;
};

}  // namespace zorva
