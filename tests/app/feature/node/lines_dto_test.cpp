#include <gtest/gtest.h>

#include <functional>

#include "feature/node/data/dtos/json_reading.h"
#include "feature/node/data/dtos/list_lines_response.h"

namespace zorva::test {
namespace {

using nlohmann::json;

json validNode() {
  return {{"city", "Tokyo"},   {"color", "GREEN"},       {"countryCode", "JP"}, {"countryName", "Japan"},
          {"id", 11},          {"latitude", "35.6"},     {"lineType", "PRO"},   {"longitude", "139.7"},
          {"name", "Tokyo 1"}, {"subdivision", "Tokyo"}, {"tags", {"NETFLIX"}}, {"userAvailableScore", 5}};
}

json validAnswer() {
  return {{"hosts", {{{"host", "a.example"}, {"hostType", "NODE"}}}},
          {"lines",
           {{{"lineId", 1},
             {"protocol", "SHADOWSOCKS"},
             {"routeType", "RELAY"},
             {"protocolConfig",
              {{"encryption", "2022-blake3-aes128-gcm"},
               {"host", "h"},
               {"password", "p"},
               {"port", 8388},
               {"transportation", {"tcp"}}}},
             {"node", validNode()}}}},
          {"restricted", false}};
}

TEST(LinesDto, AValidAnswerReadsEveryField) {
  json answer = validAnswer();
  answer["clientIpInfo"] = {{"ip", "198.51.100.1"},
                            {"country", {{"isoCode", "JP"}}},
                            {"asn", {{"carrierType", "CHINA_MOBILE"}, {"autonomousSystemNumber", 4134.7}}},
                            {"location", {{"latitude", 1}, {"longitude", 2.5}}}};
  answer["lines"][0]["configResetAt"] = "2026-01-02T03:04:05.000Z";
  answer["lines"][0]["dns"] = "1.1.1.1";
  const auto r = ListLinesResponse::fromJson(answer);
  ASSERT_EQ(r.lines.size(), 1u);
  const LineDto& line = r.lines[0];
  EXPECT_EQ(line.lineId, 1);
  EXPECT_EQ(line.protocol, Protocol::shadowsocks);
  EXPECT_EQ(line.routeType, RouteType::relay);
  EXPECT_EQ(line.dns, std::optional<QString>("1.1.1.1"));
  ASSERT_TRUE(line.configResetAt);
  EXPECT_EQ(line.configResetAt->toUTC().time().second(), 5);
  EXPECT_EQ(line.node.tags, std::vector<NodeTag>{NodeTag::netflix});
  EXPECT_EQ(line.node.lineType, LineType::pro);
  ASSERT_TRUE(line.protocolConfig);
  ASSERT_NE(line.protocolConfig->as<ShadowsocksConfig>(), nullptr);
  EXPECT_EQ(line.protocolConfig->as<ShadowsocksConfig>()->encryption, ShadowsocksEncryption::blake3Aes128Gcm);
  EXPECT_EQ(r.hosts, (std::vector<HostInfoDto>{{"a.example", HostType::node}}));
  ASSERT_TRUE(r.clientIpInfo);
  EXPECT_EQ(r.clientIpInfo->country->isoCode, std::optional<QString>("JP"));
  EXPECT_EQ(r.clientIpInfo->asn->carrierType, CarrierType::chinaMobile);
  EXPECT_EQ(r.clientIpInfo->asn->autonomousSystemNumber, 4134);
  EXPECT_EQ(r.clientIpInfo->location->latitude, 1.0);

  // Written back and read again, the record is the same.
  EXPECT_EQ(ListLinesResponse::fromJson(json::parse(r.toJson().dump())), r);
}

TEST(LinesDto, LenientReadingsOfOptionalAndOpenValues) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    std::function<void(const ListLinesResponse&)> check;
  };
  const Case cases[] = {
      {"no clientIpInfo", [](json&) {}, [](const ListLinesResponse& r) { EXPECT_FALSE(r.clientIpInfo); }},
      {"null clientIpInfo", [](json& a) { a["clientIpInfo"] = nullptr; },
       [](const ListLinesResponse& r) { EXPECT_FALSE(r.clientIpInfo); }},
      {"empty lists",
       [](json& a) {
         a["lines"] = json::array();
         a["hosts"] = json::array();
       },
       [](const ListLinesResponse& r) { EXPECT_TRUE(r.lines.empty() && r.hosts.empty()); }},
      {"no lineId", [](json& a) { a["lines"][0].erase("lineId"); },
       [](const ListLinesResponse& r) { EXPECT_FALSE(r.lines[0].lineId); }},
      {"fractional lineId", [](json& a) { a["lines"][0]["lineId"] = 12.9; },
       [](const ListLinesResponse& r) { EXPECT_EQ(r.lines[0].lineId, 12); }},
      {"unknown protocol", [](json& a) { a["lines"][0]["protocol"] = "TROJAN"; },
       [](const ListLinesResponse& r) { EXPECT_EQ(r.lines[0].protocol, Protocol::unsupported); }},
      {"missing protocol", [](json& a) { a["lines"][0].erase("protocol"); },
       [](const ListLinesResponse& r) { EXPECT_FALSE(r.lines[0].protocol); }},
      {"missing routeType", [](json& a) { a["lines"][0].erase("routeType"); },
       [](const ListLinesResponse& r) { EXPECT_FALSE(r.lines[0].routeType); }},
      {"both deciding keys", [](json& a) { a["lines"][0]["protocolConfig"]["publicKey"] = "k"; },
       [](const ListLinesResponse& r) { EXPECT_TRUE(r.lines[0].protocolConfig->as<ShadowsocksConfig>()); }},
      {"no deciding key",
       [](json& a) {
         a["lines"][0]["protocolConfig"] = {{"host", "h:1"}, {"extra", {1, 2}}};
       },
       [](const ListLinesResponse& r) {
         const auto* u = r.lines[0].protocolConfig->as<UnsupportedProtocolConfig>();
         ASSERT_TRUE(u);
         EXPECT_EQ(u->raw, (json{{"host", "h:1"}, {"extra", {1, 2}}}));
       }},
      {"unknown cipher", [](json& a) { a["lines"][0]["protocolConfig"]["encryption"] = "aes-256-gcm"; },
       [](const ListLinesResponse& r) {
         // Not a method this client can run: the line keeps its node, and its
         // server fails like any mismatched configuration.
         const auto* u = r.lines[0].protocolConfig->as<UnsupportedProtocolConfig>();
         ASSERT_TRUE(u);
         EXPECT_EQ(u->raw["encryption"], "aes-256-gcm");
       }},
      {"written cipher spelling",
       [](json& a) { a["lines"][0]["protocolConfig"]["encryption"] = "2022-blake3-aes-128-gcm"; },
       [](const ListLinesResponse& r) {
         EXPECT_EQ(r.lines[0].protocolConfig->as<ShadowsocksConfig>()->encryption,
                   ShadowsocksEncryption::blake3Aes128Gcm);
       }},
      {"mixed-case fingerprint",
       [](json& a) {
         a["lines"][0]["protocolConfig"] = {
             {"fingerPrint", "ChRoMe"}, {"host", "h"},    {"id", "u"}, {"port", 443},
             {"publicKey", "k"},        {"shortId", "s"}, {"sni", "x"}};
       },
       [](const ListLinesResponse& r) {
         EXPECT_EQ(r.lines[0].protocolConfig->as<VlessRealityVisionConfig>()->fingerPrint, "chrome");
       }},
      {"wireguard without optional keys",
       [](json& a) {
         a["lines"][0]["protocolConfig"] = {{"system", true},
                                            {"name", "wg0"},
                                            {"privateKey", "k"},
                                            {"address", "10.0.0.2"},
                                            {"mtu", 1420},
                                            {"peerEndpoint", "e:1"},
                                            {"peerPublicKey", "p"},
                                            {"peerAllowedIps", json::array()},
                                            {"persistentKeepalive", 25}};
       },
       [](const ListLinesResponse& r) {
         const auto* w = r.lines[0].protocolConfig->as<WireguardConfig>();
         ASSERT_TRUE(w);
         EXPECT_FALSE(w->dns);
         EXPECT_FALSE(w->presharedKey);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json answer = validAnswer();
    c.change(answer);
    c.check(ListLinesResponse::fromJson(answer));
  }
}

TEST(LinesDto, AnythingOutsideTheFormFailsTheWholeAnswer) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
  };
  const Case cases[] = {
      {"restricted missing", [](json& a) { a.erase("restricted"); }},
      {"restricted as text", [](json& a) { a["restricted"] = "false"; }},
      {"lines missing", [](json& a) { a.erase("lines"); }},
      {"hosts null", [](json& a) { a["hosts"] = nullptr; }},
      {"unknown host type", [](json& a) { a["hosts"][0]["hostType"] = "EDGE"; }},
      {"lower-case host type", [](json& a) { a["hosts"][0]["hostType"] = "node"; }},
      {"node missing", [](json& a) { a["lines"][0].erase("node"); }},
      {"unknown route type", [](json& a) { a["lines"][0]["routeType"] = "SIDEWAYS"; }},
      {"unknown colour", [](json& a) { a["lines"][0]["node"]["color"] = "RED"; }},
      {"unknown line type", [](json& a) { a["lines"][0]["node"]["lineType"] = "GOLD"; }},
      {"unknown tag",
       [](json& a) {
         a["lines"][0]["node"]["tags"] = {"NETFLIX", "TIKTOK"};
       }},
      {"latitude as number", [](json& a) { a["lines"][0]["node"]["latitude"] = 35.6; }},
      {"node id null", [](json& a) { a["lines"][0]["node"]["id"] = nullptr; }},
      {"score missing", [](json& a) { a["lines"][0]["node"].erase("userAvailableScore"); }},
      {"bad configResetAt", [](json& a) { a["lines"][0]["configResetAt"] = "yesterday"; }},
      {"fractional port", [](json& a) { a["lines"][0]["protocolConfig"]["port"] = 8388.5; }},
      {"password missing", [](json& a) { a["lines"][0]["protocolConfig"].erase("password"); }},
      {"unknown cipher without password",
       [](json& a) {
         a["lines"][0]["protocolConfig"]["encryption"] = "rc4";
         a["lines"][0]["protocolConfig"].erase("password");
       }},
      {"wireguard without mtu",
       [](json& a) {
         a["lines"][0]["protocolConfig"] = {{"system", true},
                                            {"name", "wg0"},
                                            {"privateKey", "k"},
                                            {"address", "10.0.0.2"},
                                            {"peerEndpoint", "e:1"},
                                            {"peerPublicKey", "p"},
                                            {"peerAllowedIps", json::array()},
                                            {"persistentKeepalive", 25}};
       }},
      {"protocolConfig as list", [](json& a) { a["lines"][0]["protocolConfig"] = json::array(); }},
      {"unknown carrier",
       [](json& a) {
         a["clientIpInfo"] = {{"ip", "x"}, {"asn", {{"carrierType", "ACME"}}}};
       }},
      {"clientIpInfo without ip",
       [](json& a) {
         a["clientIpInfo"] = {{"country", {{"isoCode", "JP"}}}};
       }},
  };
  for (const auto& c : cases) {
    json answer = validAnswer();
    c.change(answer);
    EXPECT_THROW(ListLinesResponse::fromJson(answer), json_reading::JsonFormatError) << c.what;
  }
  EXPECT_THROW(ListLinesResponse::fromJson(json::array()), json_reading::JsonFormatError);
}

TEST(LinesDto, WrittenFormsAndTexts) {
  const ProtocolConfig ss =
      ShadowsocksConfig{ShadowsocksEncryption::blake3Aes128Gcm, "h", "secret-pw", 1, {}};
  EXPECT_EQ(ss.toJson()["encryption"], "2022-blake3-aes-128-gcm");
  EXPECT_EQ(ss.flatView()["encryption"], "blake3Aes128Gcm");
  EXPECT_FALSE(ss.toString().contains("secret-pw"));
  EXPECT_TRUE(ss.toString().startsWith("ProtocolConfig.shadowsocks(encryption: ShadowsocksEncryption."));
  WireguardConfig wg;
  wg.privateKey = "wg-secret";
  const ProtocolConfig w = wg;
  EXPECT_FALSE(w.toJson().contains("dns"));
  EXPECT_FALSE(w.toJson().contains("presharedKey"));
  EXPECT_FALSE(w.toString().contains("wg-secret"));
  EXPECT_TRUE(ListLinesResponse{}.toJson().dump() == R"({"hosts":[],"lines":[],"restricted":false})");
}

}  // namespace
}  // namespace zorva::test
