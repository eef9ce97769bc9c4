#pragma once

#include <memory>

#include <spdlog/logger.h>

namespace zorva {

// The application-layer logger "LocalePreferences".
std::shared_ptr<spdlog::logger> localeLogger();

}  // namespace zorva
