#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/model/enums.h"

namespace zorva {

// The location and status of one line. `id` is the backend's own node number,
// not the identity the client uses (that is the line's).
struct NodeDto {
  QString city;
  NodeStatusColor color = NodeStatusColor::green;
  QString countryCode;
  QString countryName;
  std::int64_t id = 0;
  QString latitude;
  LineType lineType = LineType::standard;
  QString longitude;
  QString name;
  QString subdivision;
  std::vector<NodeTag> tags;
  std::int64_t userAvailableScore = 0;

  bool operator==(const NodeDto&) const = default;
  QString toString() const;

  // Every key required; throws json_reading::JsonFormatError.
  static NodeDto fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
