#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/model/enums.h"
#include "feature/node/data/dtos/node_dto.h"
#include "feature/node/data/dtos/protocol_config.h"

namespace zorva {

// One VPN line of the lines answer.
struct LineDto {
  std::optional<QDateTime> configResetAt;
  std::optional<QString> dns;
  std::optional<std::int64_t> lineId;
  NodeDto node;
  // Any text outside the enumeration reads as unsupported.
  std::optional<Protocol> protocol;
  std::optional<ProtocolConfig> protocolConfig;
  std::optional<RouteType> routeType;

  bool operator==(const LineDto&) const = default;
  QString toString() const;

  static LineDto fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
