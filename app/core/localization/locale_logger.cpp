/*
 * Finds or creates a named spdlog logger that shares the default logger's sinks.
 */
#include "core/localization/locale_logger.h"

#include <spdlog/spdlog.h>

namespace zorva {

std::shared_ptr<spdlog::logger> localeLogger() {
  static const char* kName = "LocalePreferences";
  if (auto existing = spdlog::get(kName)) return existing;
  auto logger = spdlog::default_logger()->clone(kName);
  try {
    spdlog::register_logger(logger);
  } catch (const spdlog::spdlog_ex&) {
    // Registration throws when another thread took the name first; its logger is then used.
    if (auto existing = spdlog::get(kName)) return existing;
  }
  return logger;
}

}  // namespace zorva
