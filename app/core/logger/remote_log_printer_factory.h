#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/logger/log_record.h"

namespace zorva {

class ProviderContainer;

// Builds the printer that queues warnings and errors for upload, over the
// log report repository of the container. Throws when it cannot be built.
std::shared_ptr<LogPrinter> makeRemoteLogPrinter(std::function<QString()> deviceId,
                                                 std::function<std::optional<QString>()> userId,
                                                 ProviderContainer& container);

}  // namespace zorva
