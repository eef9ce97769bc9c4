#pragma once

#include <QString>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "feature/node/data/dtos/client_ip_info_dto.h"
#include "feature/node/data/dtos/host_info_dto.h"
#include "feature/node/data/dtos/line_dto.h"

namespace zorva {

// The answer of GET /api/v1/public/lines. A restricted answer withholds the
// connection parameters from this caller: none of its lines yields a server.
struct ListLinesResponse {
  std::optional<ClientIpInfoDto> clientIpInfo;
  std::vector<HostInfoDto> hosts;
  std::vector<LineDto> lines;
  bool restricted = false;

  bool operator==(const ListLinesResponse&) const = default;
  QString toString() const;

  // Reads as a whole or not at all: throws json_reading::JsonFormatError for
  // anything outside the record's form.
  static ListLinesResponse fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
