#pragma once

#include <QString>
#include <cstddef>

#include <nlohmann/json.hpp>

#include "core/model/enums.h"

namespace zorva {

// One host entry of the lines answer.
struct HostInfoDto {
  QString host;
  HostType hostType = HostType::server;

  bool operator==(const HostInfoDto&) const = default;
  std::size_t hashCode() const;
  QString toString() const;

  // Strict: "host" a text of at most json_reading::kIdByteLimit bytes and
  // "hostType" one of "SERVER", "NODE"; anything else throws
  // nlohmann::json::exception or std::invalid_argument.
  static HostInfoDto fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
