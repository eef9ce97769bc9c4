#include "core/logger/remote_log_printer_factory.h"

#include <stdexcept>

namespace zorva {

std::shared_ptr<LogPrinter> makeRemoteLogPrinter(std::function<QString()>,
                                                 std::function<std::optional<QString>()>,
                                                 ProviderContainer&) {
  throw std::runtime_error("remote log upload is not available in this build");
}

}  // namespace zorva
