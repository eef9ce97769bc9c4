/*
 * Reads, writes, prints and hashes one host entry, with both fields required when reading.
 */
#include "feature/node/data/dtos/host_info_dto.h"

#include <QHash>

#include "feature/node/data/dtos/json_reading.h"

namespace zorva {

// The 1 added lets an enumerator of value 0 still change the hash; XOR with 0 would leave the
// host's hash as it was.
std::size_t HostInfoDto::hashCode() const { return qHash(host) ^ (static_cast<std::size_t>(hostType) + 1); }

QString HostInfoDto::toString() const {
  return QStringLiteral("HostInfoDto(host: %1, hostType: %2)").arg(host, enumText(hostType));
}

HostInfoDto HostInfoDto::fromJson(const nlohmann::json& json) {
  json_reading::requireObject(json, "HostInfoDto");
  HostInfoDto dto;
  dto.host = json_reading::requiredId(json, "host");
  dto.hostType = json_reading::requiredEnum<HostType>(json, "hostType");
  return dto;
}

nlohmann::ordered_json HostInfoDto::toJson() const {
  return {{"host", host.toStdString()}, {"hostType", wireName(hostType).toStdString()}};
}

}  // namespace zorva
