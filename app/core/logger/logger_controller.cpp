/*
 * Fans each log record out to the console and then to the added printers, and makes that fan-out
 * the process-wide printer. Start-up goes in steps: preInit gives plain console output, init
 * creates the shared controller, and postInit adds the remote printer outside dev and settles the
 * threshold. The controller lives in a static pointer that is released when the Qt application is
 * torn down.
 */
#include "core/logger/logger_controller.h"

#include <QCoreApplication>

#include "core/error/app_failures.h"
#include "core/logger/remote_log_printer_factory.h"

namespace zorva {

std::shared_ptr<LoggerController> LoggerController::instance_;

LoggerController::LoggerController(std::shared_ptr<LogPrinter> console) : console_(std::move(console)) {}

void LoggerController::preInit() { Logger::setPrinter(std::make_shared<ConsolePrinter>(), LogLevel::all); }

void LoggerController::init() {
  // Printers own timers and network objects: let them go with the application.
  static bool cleanupRegistered = false;
  // The flag is set only when an application object exists, so an init that runs too early leaves
  // registration to a later one, and repeated calls register once.
  if (!cleanupRegistered && QCoreApplication::instance()) {
    cleanupRegistered = true;
    qAddPostRoutine([] {
      // The console takes over first, so records logged during the reset still have a printer and
      // the logger no longer holds the controller.
      Logger::setPrinter(std::make_shared<ConsolePrinter>(), Logger::threshold());
      instance_.reset();
    });
  }
  instance_ = std::make_shared<LoggerController>(std::make_shared<ConsolePrinter>());
  Logger::setPrinter(instance_, LogLevel::all);
}

LogLevel LoggerController::thresholdFor(Environment environment) {
  return environment == Environment::dev ? LogLevel::all : LogLevel::info;
}

void LoggerController::postInit(Environment environment, DeviceIdSource deviceId,
                                ProviderContainer& container, UserIdSource userId) {
  // Makes an earlier init optional.
  if (!instance_) init();
  if (environment != Environment::dev) {
    try {
      instance_->addPrinter(makeRemoteLogPrinter(std::move(deviceId), std::move(userId), container));
    } catch (...) {
      // The console is already in place, so a failed remote printer costs only the upload.
      instance_->logger().error("Failed to initialize persistent remote log printer",
                                InfraFailure::unexpected(ErrorValue(std::current_exception())));
    }
  }
  Logger::setPrinter(instance_, thresholdFor(environment));
}

void LoggerController::onLog(const LogRecord& record) {
  console_->onLog(record);
  // Copy: a printer may add another while it prints.
  const auto extras = extras_;
  for (const auto& [key, printer] : extras) printer->onLog(record);
}

void LoggerController::addPrinter(std::shared_ptr<LogPrinter> printer) {
  static const Logger roleLogger("LoggerController");
  roleLogger.debug("adding [remote] printer");
  if (this->printer("remote")) return;
  extras_.emplace_back("remote", std::move(printer));
}

std::shared_ptr<LogPrinter> LoggerController::printer(const QString& key) const {
  for (const auto& [k, p] : extras_)
    if (k == key) return p;
  return nullptr;
}

}  // namespace zorva
