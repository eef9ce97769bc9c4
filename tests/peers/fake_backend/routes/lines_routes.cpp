// The public lines list. POST /__control/lines {"mode": "normal" | "restricted" |
// "malformed" | "empty"} picks the built-in answer; any answer can also be
// scripted through /__control/script. The query "clientIp" is recorded only.
#include "backend_server.h"

namespace fake_backend {
namespace {

// Builds the public lines answer from fixed data, changed in one place according to a mode kept in
// the shared state. The control route stores the mode, and each list request copies it under the
// mutex, then assembles a fresh answer from the line entries and their nodes. Since the data is
// rebuilt every time, a change made for one mode never leaks into the next answer. In a node the
// country code also serves as the country name, and the score is 100 minus the id, so id 11 scores
// 89.
nlohmann::json node(int id, const char* name, const char* city, const char* country, const char* lat,
                    const char* lng, const char* color, nlohmann::json tags) {
  return {{"city", city}, {"color", color},    {"countryCode", country},  {"countryName", country},
          {"id", id},     {"latitude", lat},   {"lineType", "STANDARD"},  {"longitude", lng},
          {"name", name}, {"subdivision", ""}, {"tags", std::move(tags)}, {"userAvailableScore", 100 - id}};
}

// The entries differ in completeness on purpose of coverage: 101 carries dns and a reset time, 103
// has no routeType, 104 puts the port inside the host string, and the last has a node but no
// lineId or protocol. Nodes without tags pass an explicit empty array, because bare braces would
// become null.
nlohmann::json normalLines() {
  return nlohmann::json::array({
      {{"lineId", 101},
       {"dns", "1.1.1.1"},
       {"protocol", "SHADOWSOCKS"},
       {"routeType", "DIRECT"},
       {"configResetAt", "2026-01-02T03:04:05.000Z"},
       {"protocolConfig",
        {{"encryption", "2022-blake3-aes256-gcm"},
         {"host", "127.0.0.1"},
         {"password", "c3OnqGLxq2aolcUxUb5pKNGaf9QlIGUnIsB0UAP8UMm="},
         {"port", 18388},
         {"transportation", {"tcp", "udp"}}}},
       {"node", node(11, "Tokyo 1", "Tokyo", "JP", "35.6762", "139.6503", "GREEN", {"NETFLIX"})}},
      {{"lineId", 102},
       {"protocol", "VLESS"},
       {"routeType", "RELAY"},
       {"protocolConfig",
        {{"fingerPrint", "Chrome"},
         {"host", "127.0.0.1"},
         {"id", "0b7d6c3e-7a4b-4d1e-9f00-5a6b7c8d9e0f"},
         {"port", 18443},
         {"publicKey", "reality-public-key"},
         {"shortId", "6ba85179e30d4fc2"},
         {"sni", "www.example.com"}}},
       {"node", node(12, "Singapore 1", "Singapore", "SG", "1.3521", "103.8198", "YELLOW", {"CHAT_GPT"})}},
      {{"lineId", 103},
       {"protocol", "WIREGUARD"},
       {"protocolConfig",
        {{"system", false},
         {"name", "wg0"},
         {"privateKey", "wg-private-key"},
         {"address", "10.7.0.2/32"},
         {"mtu", 1420},
         {"peerEndpoint", "127.0.0.1:51820"},
         {"peerPublicKey", "wg-peer-public-key"},
         {"peerAllowedIps", {"0.0.0.0/0"}},
         {"persistentKeepalive", 25}}},
       {"node",
        node(13, "Frankfurt 1", "Frankfurt", "DE", "50.1109", "8.6821", "GREEN", nlohmann::json::array())}},
      {{"lineId", 104},
       {"protocol", "TROJAN"},
       {"protocolConfig", {{"host", "127.0.0.1:8443"}}},
       {"node", node(14, "Paris 1", "Paris", "FR", "48.8566", "2.3522", "GREY", nlohmann::json::array())}},
      {{"node",
        node(15, "Placeholder", "London", "GB", "51.5072", "-0.1276", "GREEN", nlohmann::json::array())}},
  });
}

// An unknown mode falls through all branches and gives the normal answer. "restricted" raises only
// the flag and keeps the full list of lines.
nlohmann::json answerFor(const std::string& mode) {
  nlohmann::json answer = {
      {"clientIpInfo", {{"ip", "127.0.0.1"}, {"country", {{"isoCode", "JP"}, {"name", "Japan"}}}}},
      {"hosts",
       {{{"host", "edge.example"}, {"hostType", "NODE"}}, {{"host", "api.example"}, {"hostType", "SERVER"}}}},
      {"lines", normalLines()},
      {"restricted", false}};
  if (mode == "restricted") {
    answer["restricted"] = true;
  } else if (mode == "empty") {
    answer["lines"] = nlohmann::json::array();
  } else if (mode == "malformed") {
    // Only the first line, 101, gets the odd routeType; the other entries stay as they are, so a
    // test can see how one bad line affects the rest.
    answer["lines"][0]["routeType"] = "SIDEWAYS";
  }
  return answer;
}

const RouteRegistrar kLines([](BackendServer& server) {
  server.addRoute("POST", "/__control/lines",
                  [](const httplib::Request& req, httplib::Response& res, BackendServer& s) {
                    auto j = nlohmann::json::parse(req.body, nullptr, false);
                    std::lock_guard lock(s.mutex());
                    // A body that is malformed or has no string mode changes nothing and still
                    // gets 200 with the mode in force. Any string is stored and echoed, even one
                    // answerFor does not know.
                    if (j.is_object() && j.contains("mode") && j["mode"].is_string())
                      s.data()["linesMode"] = j["mode"];
                    BackendServer::sendJson(res, 200, {{"mode", s.data().value("linesMode", "normal")}});
                  });
  server.addRoute("GET", "/api/v1/public/lines",
                  [](const httplib::Request&, httplib::Response& res, BackendServer& s) {
                    std::string mode;
                    {
                      std::lock_guard lock(s.mutex());
                      // Until a mode is posted the default is "normal". The copy lets the answer
                      // be built after the lock is released, as answerFor uses no shared state.
                      mode = s.data().value("linesMode", "normal");
                    }
                    BackendServer::sendJson(res, 200, answerFor(mode));
                  });
});

}  // namespace
}  // namespace fake_backend
