#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// One log record as the backend receives it.
struct ClientLogRequest {
  qint64 clientTimestampMs = 0;
  QString deviceIdentifier;
  Level level = Level::info;
  LogType logType = LogType::app;
  QString message;
  std::optional<QString> osInfo;
  std::optional<QString> traceId;
  std::optional<qint64> userId;

  bool operator==(const ClientLogRequest&) const = default;
  QString toString() const;
  // Keys in wire order; absent optional fields are left out.
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
