#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/model/enums.h"

namespace zorva {

struct AsnInfo {
  std::optional<std::int64_t> autonomousSystemNumber;
  std::optional<QString> autonomousSystemOrganization;
  std::optional<CarrierType> carrierType;
  bool operator==(const AsnInfo&) const = default;
};

struct CityInfo {
  std::optional<QString> name;
  bool operator==(const CityInfo&) const = default;
};

struct CountryInfo {
  std::optional<QString> isoCode;
  std::optional<QString> name;
  bool operator==(const CountryInfo&) const = default;
};

struct LocationInfo {
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<QString> timezone;
  bool operator==(const LocationInfo&) const = default;
};

struct SubdivisionInfo {
  std::optional<QString> isoCode;
  std::optional<QString> name;
  bool operator==(const SubdivisionInfo&) const = default;
};

// What the backend knows about the caller's address; only the country's
// isoCode is used (the user's country).
struct ClientIpInfoDto {
  std::optional<AsnInfo> asn;
  std::optional<CityInfo> city;
  std::optional<CountryInfo> country;
  QString ip;
  std::optional<LocationInfo> location;
  std::optional<SubdivisionInfo> subdivision;

  bool operator==(const ClientIpInfoDto&) const = default;
  // The caller's address is personal data: only the country shows.
  QString toString() const;

  static ClientIpInfoDto fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace zorva
