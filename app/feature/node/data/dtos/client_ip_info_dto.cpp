/*
 * Converts the caller's address record between JSON and its struct. Only "ip" must be present when
 * reading; each other part is a nested object that may be absent or null, and its fields are
 * optional in turn. Writing leaves out what is empty instead of writing null, but a part that
 * exists without any field set still goes out as {}, so its presence survives being read back.
 */
#include "feature/node/data/dtos/client_ip_info_dto.h"

#include "feature/node/data/dtos/json_reading.h"

namespace zorva {

namespace {

namespace jr = json_reading;
using Json = nlohmann::ordered_json;

// An optional member object: none when absent or null.
const nlohmann::json* part(const nlohmann::json& object, const char* key) {
  const nlohmann::json& v = jr::member(object, key);
  if (v.is_null()) return nullptr;
  // A present value of another type is refused, not skipped: "city": "Paris" throws "city:
  // expected a JSON object, got string".
  jr::requireObject(v, key);
  // Points into the parsed document, so it must not outlive the JSON passed in.
  return &v;
}

// Preferred over the template below for texts, since a QString has to become UTF-8 before it is
// stored.
void put(Json& out, const char* key, const std::optional<QString>& v) {
  if (v) out[key] = v->toStdString();
}
template <typename T>
void put(Json& out, const char* key, const std::optional<T>& v) {
  if (v) out[key] = *v;
}

}  // namespace

QString ClientIpInfoDto::toString() const {
  // A missing country and a country without a code both print as null.
  const QString code = country && country->isoCode ? *country->isoCode : QStringLiteral("null");
  return QStringLiteral("ClientIpInfoDto(country: %1)").arg(code);
}

ClientIpInfoDto ClientIpInfoDto::fromJson(const nlohmann::json& json) {
  jr::requireObject(json, "ClientIpInfoDto");
  ClientIpInfoDto d;
  if (const auto* a = part(json, "asn")) {
    d.asn = AsnInfo{jr::optionalInt(*a, "autonomousSystemNumber"),
                    jr::optionalText(*a, "autonomousSystemOrganization"),
                    jr::optionalEnum<CarrierType>(*a, "carrierType")};
  }
  if (const auto* c = part(json, "city")) d.city = CityInfo{jr::optionalText(*c, "name")};
  if (const auto* c = part(json, "country"))
    d.country = CountryInfo{jr::optionalId(*c, "isoCode"), jr::optionalText(*c, "name")};
  d.ip = jr::requiredId(json, "ip");
  if (const auto* l = part(json, "location")) {
    // The values fill the struct by position; latitude and longitude share a type, so swapping
    // them would still compile.
    d.location = LocationInfo{jr::optionalReal(*l, "latitude"), jr::optionalReal(*l, "longitude"),
                              jr::optionalId(*l, "timezone")};
  }
  if (const auto* s = part(json, "subdivision"))
    d.subdivision = SubdivisionInfo{jr::optionalId(*s, "isoCode"), jr::optionalText(*s, "name")};
  return d;
}

nlohmann::ordered_json ClientIpInfoDto::toJson() const {
  Json out = Json::object();
  if (asn) {
    Json a = Json::object();
    put(a, "autonomousSystemNumber", asn->autonomousSystemNumber);
    put(a, "autonomousSystemOrganization", asn->autonomousSystemOrganization);
    // Written by its wire name, the form optionalEnum reads back, so put() does not fit here.
    if (asn->carrierType) a["carrierType"] = wireName(*asn->carrierType).toStdString();
    out["asn"] = a;
  }
  if (city) {
    Json c = Json::object();
    put(c, "name", city->name);
    out["city"] = c;
  }
  if (country) {
    Json c = Json::object();
    put(c, "isoCode", country->isoCode);
    put(c, "name", country->name);
    out["country"] = c;
  }
  out["ip"] = ip.toStdString();
  if (location) {
    Json l = Json::object();
    put(l, "latitude", location->latitude);
    put(l, "longitude", location->longitude);
    put(l, "timezone", location->timezone);
    out["location"] = l;
  }
  if (subdivision) {
    Json s = Json::object();
    put(s, "isoCode", subdivision->isoCode);
    put(s, "name", subdivision->name);
    out["subdivision"] = s;
  }
  return out;
}

}  // namespace zorva
