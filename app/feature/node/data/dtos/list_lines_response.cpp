/*
 * Reads, writes and prints the whole lines answer, passing each nested record to its own type and
 * keeping the order of both lists. "hosts", "lines" and "restricted" must be present, while
 * "clientIpInfo" may be absent or null. An exception from one entry ends the reading, so a single
 * bad line refuses the whole answer.
 */
#include "feature/node/data/dtos/list_lines_response.h"

#include <QStringList>

#include "feature/node/data/dtos/json_reading.h"

namespace zorva {

namespace jr = json_reading;

namespace {

const nlohmann::json& requiredList(const nlohmann::json& json, const char* key) {
  const nlohmann::json& v = jr::member(json, key);
  // An absent key, a null and a value of another type all fail this one test; an empty list
  // passes.
  if (!v.is_array()) throw jr::JsonFormatError(std::string("\"") + key + "\": expected a list");
  return v;
}

}  // namespace

QString ListLinesResponse::toString() const {
  QStringList hostTexts, lineTexts;
  for (const auto& h : hosts) hostTexts << h.toString();
  for (const auto& l : lines) lineTexts << l.toString();
  return QStringLiteral("ListLinesResponse(clientIpInfo: %1, hosts: [%2], lines: [%3], restricted: %4)")
      .arg(clientIpInfo ? clientIpInfo->toString() : QStringLiteral("null"), hostTexts.join(", "),
           lineTexts.join(", "), restricted ? QStringLiteral("true") : QStringLiteral("false"));
}

ListLinesResponse ListLinesResponse::fromJson(const nlohmann::json& json) {
  jr::requireObject(json, "ListLinesResponse");
  ListLinesResponse r;
  const nlohmann::json& info = jr::member(json, "clientIpInfo");
  if (!info.is_null()) r.clientIpInfo = ClientIpInfoDto::fromJson(info);
  for (const auto& h : requiredList(json, "hosts")) r.hosts.push_back(HostInfoDto::fromJson(h));
  for (const auto& l : requiredList(json, "lines")) r.lines.push_back(LineDto::fromJson(l));
  r.restricted = jr::requiredBool(json, "restricted");
  return r;
}

nlohmann::ordered_json ListLinesResponse::toJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (clientIpInfo) out["clientIpInfo"] = clientIpInfo->toJson();
  // Starting from an explicit array writes no hosts as []; a default value would go out as null,
  // which requiredList refuses.
  nlohmann::ordered_json hostList = nlohmann::ordered_json::array();
  for (const auto& h : hosts) hostList.push_back(h.toJson());
  out["hosts"] = hostList;
  nlohmann::ordered_json lineList = nlohmann::ordered_json::array();
  for (const auto& l : lines) lineList.push_back(l.toJson());
  out["lines"] = lineList;
  out["restricted"] = restricted;
  return out;
}

}  // namespace zorva
