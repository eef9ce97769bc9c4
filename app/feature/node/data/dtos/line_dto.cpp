/*
 * Reads, writes and prints one line record, leaving the nested node and protocol configuration to
 * their own types. Only "node" must be present; the other fields stay empty when absent or null
 * and are left out again when writing. A refused field throws out of fromJson, so no half-read
 * line is returned.
 */
#include "feature/node/data/dtos/line_dto.h"

#include "feature/node/data/dtos/json_reading.h"

namespace zorva {

namespace jr = json_reading;

namespace {

QString orNull(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }

}  // namespace

QString LineDto::toString() const {
  // All values go into a single arg() call, which replaces the markers in one pass; with chained
  // calls, a "%3" inside the dns text would be taken for a marker.
  return QStringLiteral(
             "LineDto(configResetAt: %1, dns: %2, lineId: %3, node: %4, protocol: %5, protocolConfig: "
             "%6, routeType: %7)")
      .arg(configResetAt ? configResetAt->toString(Qt::ISODateWithMs) : QStringLiteral("null"), orNull(dns),
           lineId ? QString::number(*lineId) : QStringLiteral("null"), node.toString(),
           protocol ? enumText(*protocol) : QStringLiteral("null"),
           protocolConfig ? protocolConfig->toString() : QStringLiteral("null"),
           routeType ? enumText(*routeType) : QStringLiteral("null"));
}

LineDto LineDto::fromJson(const nlohmann::json& json) {
  jr::requireObject(json, "LineDto");
  LineDto d;
  if (auto text = jr::optionalText(json, "configResetAt")) {
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // A text that does not parse refuses the record, so a bad date is not mistaken for an absent
    // one.
    if (!at.isValid())
      throw jr::JsonFormatError("\"configResetAt\": \"" + json::quotedForError(*text) +
                                "\" is not an ISO-8601 date-time");
    d.configResetAt = at;
  }
  d.dns = jr::optionalId(json, "dns");
  d.lineId = jr::optionalInt(json, "lineId");
  const nlohmann::json& node = jr::member(json, "node");
  // Checked before NodeDto sees the value, so the error names the key.
  if (node.is_null()) throw jr::JsonFormatError("\"node\": required value is missing or null");
  d.node = NodeDto::fromJson(node);
  // Read as plain text, not through optionalEnum, so an unknown name does not throw here as it
  // does for "routeType"; a value that is not a text still does.
  if (auto protocol = jr::optionalText(json, "protocol")) d.protocol = protocolFromWire(*protocol);
  const nlohmann::json& config = jr::member(json, "protocolConfig");
  if (!config.is_null()) d.protocolConfig = ProtocolConfig::fromJson(config);
  d.routeType = jr::optionalEnum<RouteType>(json, "routeType");
  return d;
}

nlohmann::ordered_json LineDto::toJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (configResetAt) out["configResetAt"] = configResetAt->toString(Qt::ISODateWithMs).toStdString();
  if (dns) out["dns"] = dns->toStdString();
  if (lineId) out["lineId"] = *lineId;
  out["node"] = node.toJson();
  if (protocol) out["protocol"] = wireName(*protocol).toStdString();
  if (protocolConfig) out["protocolConfig"] = protocolConfig->toJson();
  if (routeType) out["routeType"] = wireName(*routeType).toStdString();
  return out;
}

}  // namespace zorva
