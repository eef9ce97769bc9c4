/*
 * Converts the transfer code request and response to and from JSON, using the backend's field
 * names as keys.
 */
#include "feature/transfer_code/data/transfer_code_records.h"

namespace zorva {

using json::str;

json::OrderedJson GenerateTransferCodeRequestDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  json::putOptional(o, "appVersionCode", appVersionCode, [](std::int64_t v) { return v; });
  o["appVersionName"] = str(appVersionName);
  o["deviceIdentifier"] = str(deviceIdentifier);
  o["deviceModel"] = str(deviceModel);
  json::putOptional(o, "distributionChannel", distributionChannel, [](const QString& s) { return str(s); });
  o["osType"] = str(wireName(osType));
  o["osVersion"] = str(osVersion);
  o["tzid"] = str(tzid);
  return o;
}

GenerateTransferCodeResponseDto GenerateTransferCodeResponseDto::fromJson(const json::Json& j) {
  // Checked first, so that the field reads below can rely on having an object.
  json::requireObject(j, "transfer code");
  // Aggregate initialisation goes by position: these values must stay in the order in which the
  // struct declares its fields.
  return {json::requireString(j, "transferCode"), json::requireTruncatedInt(j, "expiresIn"),
          json::requireDateTime(j, "expiresAt")};
}

// Writes the same three keys that fromJson() reads; a renamed key has to change in both.
json::OrderedJson GenerateTransferCodeResponseDto::toJson() const {
  return {{"transferCode", str(transferCode)},
          {"expiresIn", expiresIn},
          {"expiresAt", str(json::isoString(expiresAt))}};
}

}  // namespace zorva
