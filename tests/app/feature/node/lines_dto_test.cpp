/*
 * Checks how ListLinesResponse::fromJson turns the JSON answer into typed records and which
 * answers it refuses with JsonFormatError. Most tests build a valid answer with the helper
 * functions, change one part of it, and then look either at the record that was read or at the
 * thrown error. The cases go from lenient readings, through refusals of the whole answer, to the
 * byte bound on identifiers and the length of error texts. The last test goes the other way, from
 * records built in code to their JSON and display texts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "feature/node/data/dtos/json_reading.h"
#include "feature/node/data/dtos/list_lines_response.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// Latitude and longitude are texts, since a number in their place is refused by a later case. The
// inner braces around "NETFLIX" hold a single string, which nlohmann::json reads as a list of one
// tag.
json validNode() {
  return {{"city", "Tokyo"},   {"color", "GREEN"},       {"countryCode", "JP"}, {"countryName", "Japan"},
          {"id", 11},          {"latitude", "35.6"},     {"lineType", "PRO"},   {"longitude", "139.7"},
          {"name", "Tokyo 1"}, {"subdivision", "Tokyo"}, {"tags", {"NETFLIX"}}, {"userAvailableScore", 5}};
}

// Leaves out the optional parts (clientIpInfo, configResetAt and the line's dns), so a test that
// wants them adds them itself. The value is built anew on each call, so a test can change it
// freely.
json validAnswer() {
  // The number of braces matters. nlohmann::json makes an object of a braced list whose entries
  // are all pairs starting with a string, and an array of other lists. The extra pair around the
  // host entry and around the line therefore makes "hosts" and "lines" arrays of one object;
  // without it they would be plain objects.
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

// Carries both optional keys, dns and presharedKey, so that a case can erase them or put a long
// value in them.
json wireguardConfig() {
  return {{"system", false},
          {"name", "wg0"},
          {"privateKey", "k"},
          {"address", "10.0.0.2"},
          {"mtu", 1420},
          {"peerEndpoint", "e:1"},
          {"peerPublicKey", "p"},
          {"peerAllowedIps", {"0.0.0.0/0"}},
          {"persistentKeepalive", 25},
          {"dns", {"1.1.1.1"}},
          {"presharedKey", "s"}};
}

// The cases place this object, like the WireGuard one, under a line whose protocol text still says
// SHADOWSOCKS, and expect the matching type back. The type of a configuration thus follows from
// the keys it holds, not from the line's protocol.
json vlessConfig() {
  return {{"fingerPrint", "chrome"}, {"host", "h"},    {"id", "u"}, {"port", 443},
          {"publicKey", "k"},        {"shortId", "s"}, {"sni", "x"}};
}

// Fills in the optional parts as well, then compares typed values one by one. The closing round
// trip compares whole records, so it also covers the fields that have no check of their own.
TEST(LinesDto, AValidAnswerReadsEveryField) {
  json answer = validAnswer();
  // Two numbers are written in a form that differs from the value read: 4134.7 must come out as
  // 4134, with the fraction dropped, and the integer latitude 1 must come out as 1.0.
  answer["clientIpInfo"] = {{"ip", "198.51.100.1"},
                            {"country", {{"isoCode", "JP"}}},
                            {"asn", {{"carrierType", "CHINA_MOBILE"}, {"autonomousSystemNumber", 4134.7}}},
                            {"location", {{"latitude", 1}, {"longitude", 2.5}}}};
  answer["lines"][0]["configResetAt"] = "2026-01-02T03:04:05.000Z";
  answer["lines"][0]["dns"] = "1.1.1.1";
  const auto r = ListLinesResponse::fromJson(answer);
  // Has to be fatal, because the reference taken next would point outside the vector if no line
  // had been read.
  ASSERT_EQ(r.lines.size(), 1u);
  const LineDto& line = r.lines[0];
  EXPECT_EQ(line.lineId, 1);
  EXPECT_EQ(line.protocol, Protocol::shadowsocks);
  EXPECT_EQ(line.routeType, RouteType::relay);
  EXPECT_EQ(line.dns, std::optional<QString>("1.1.1.1"));
  ASSERT_TRUE(line.configResetAt);
  // Converting to UTC first keeps the check free of the machine's time zone. The text ends in
  // 05.000Z, hence second 5.
  EXPECT_EQ(line.configResetAt->toUTC().time().second(), 5);
  EXPECT_EQ(line.node.tags, std::vector<NodeTag>{NodeTag::netflix});
  EXPECT_EQ(line.node.lineType, LineType::pro);
  ASSERT_TRUE(line.protocolConfig);
  // as<T>() gives a null pointer when the configuration is of another type, so this is settled
  // before the pointer is followed.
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

// Shows where reading gives way instead of failing. A missing or null optional value becomes an
// empty optional, a fractional lineId loses its fraction, and an unknown protocol or cipher is
// kept in an "unsupported" form, so that one new kind of server does not cost the user the whole
// list.
TEST(LinesDto, LenientReadingsOfOptionalAndOpenValues) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    // Runs on the record read from the changed answer. It returns void, which the fatal ASSERT
    // macros used in some of the cases require.
    std::function<void(const ListLinesResponse&)> check;
  };
  // Absent and unknown are different results for the protocol: without the key the optional is
  // empty, while "TROJAN" gives Protocol::unsupported. A lineId of 12.9 is cut to 12, not rounded
  // to 13.
  const Case cases[] = {
      {"no clientIpInfo", [](json&) {}, [](const ListLinesResponse& r) { EXPECT_FALSE(r.clientIpInfo); }},
      {"null clientIpInfo", [](json& a) { a["clientIpInfo"] = nullptr; },
       [](const ListLinesResponse& r) { EXPECT_FALSE(r.clientIpInfo); }},
      {"empty lists",
       [](json& a) {
         // An empty list is a valid answer, but the list itself has to be there: the next test
         // shows a missing "lines" and a null "hosts" being refused.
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
         // Neither "encryption" nor "publicKey" is left, so no known configuration type fits.
         a["lines"][0]["protocolConfig"] = {{"host", "h:1"}, {"extra", {1, 2}}};
       },
       [](const ListLinesResponse& r) {
         const auto* u = r.lines[0].protocolConfig->as<UnsupportedProtocolConfig>();
         // A failed ASSERT leaves only this lambda, so the loop below still goes on with the next
         // case.
         ASSERT_TRUE(u);
         // The object is kept unchanged, including keys that no known type has, such as "extra"
         // with its list.
         EXPECT_EQ(u->raw, (json{{"host", "h:1"}, {"extra", {1, 2}}}));
       }},
      {"unknown cipher", [](json& a) { a["lines"][0]["protocolConfig"]["encryption"] = "aes-256-gcm"; },
       [](const ListLinesResponse& r) {
         // Not a method this client can run: the line keeps its node, and its
         // server fails like any mismatched configuration.
         const auto* u = r.lines[0].protocolConfig->as<UnsupportedProtocolConfig>();
         // The password and the other Shadowsocks keys are still in place. With the password gone
         // too, the same kind of cipher refuses the answer, as the next test shows.
         ASSERT_TRUE(u);
         EXPECT_EQ(u->raw["encryption"], "aes-256-gcm");
       }},
      {"written cipher spelling",
       [](json& a) { a["lines"][0]["protocolConfig"]["encryption"] = "2022-blake3-aes-128-gcm"; },
       [](const ListLinesResponse& r) {
         // The valid answer spells the cipher "aes128" and this case "aes-128"; both must give the
         // same enumeration value. The dashed spelling is the one toJson writes.
         EXPECT_EQ(r.lines[0].protocolConfig->as<ShadowsocksConfig>()->encryption,
                   ShadowsocksEncryption::blake3Aes128Gcm);
       }},
      {"mixed-case fingerprint",
       [](json& a) {
         // The whole object is replaced first, so no Shadowsocks key stays behind. That matters
         // because "encryption" wins when "publicKey" is present too, as the case with both
         // deciding keys shows.
         a["lines"][0]["protocolConfig"] = vlessConfig();
         a["lines"][0]["protocolConfig"]["fingerPrint"] = "ChRoMe";
       },
       [](const ListLinesResponse& r) {
         // Reading turns the fingerprint into lower case: "ChRoMe" becomes "chrome".
         EXPECT_EQ(r.lines[0].protocolConfig->as<VlessRealityVisionConfig>()->fingerPrint, "chrome");
       }},
      {"wireguard without optional keys",
       [](json& a) {
         json config = wireguardConfig();
         config.erase("dns");
         config.erase("presharedKey");
         a["lines"][0]["protocolConfig"] = config;
       },
       [](const ListLinesResponse& r) {
         const auto* w = r.lines[0].protocolConfig->as<WireguardConfig>();
         ASSERT_TRUE(w);
         // Missing keys must give empty optionals, not an empty list or an empty text.
         EXPECT_FALSE(w->dns);
         EXPECT_FALSE(w->presharedKey);
       }},
  };
  for (const auto& c : cases) {
    // Adds the case's name to failures reported inside the check lambdas, which do not know which
    // case they belong to.
    SCOPED_TRACE(c.what);
    // Built inside the loop so that the change made by one case cannot reach the next.
    json answer = validAnswer();
    c.change(answer);
    c.check(ListLinesResponse::fromJson(answer));
  }
}

// The counterpart of the lenient test: one bad value at any of these depths makes fromJson throw,
// and no partial list is returned. Host type, route type, colour, line type, tag and carrier are
// closed sets whose unknown texts are errors, unlike the protocol and the cipher.
TEST(LinesDto, AnythingOutsideTheFormFailsTheWholeAnswer) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
  };
  // Value types are strict as well: "false" as text is no boolean, and 35.6 as a number is no
  // latitude. A port of 8388.5 is refused, although a lineId of 12.9 is accepted and cut. Case
  // counts in host types, so "node" is not "NODE".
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
         // The known tag beside it does not save the list; the unknown one is not skipped.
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
         // An unknown cipher alone would give an unsupported configuration. The fallback still
         // requires the rest of the Shadowsocks form, so the missing password decides.
         a["lines"][0]["protocolConfig"]["encryption"] = "rc4";
         a["lines"][0]["protocolConfig"].erase("password");
       }},
      {"wireguard without mtu",
       [](json& a) {
         // Also lacks dns and presharedKey, but the lenient test shows these to be optional, so
         // mtu is the required key that is missing.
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
         // The ip is supplied because it is required; that leaves the carrier as the thing to
         // refuse.
         a["clientIpInfo"] = {{"ip", "x"}, {"asn", {{"carrierType", "ACME"}}}};
       }},
      {"clientIpInfo without ip",
       [](json& a) {
         // clientIpInfo may be left out as a whole, but once it is there it must have an ip.
         a["clientIpInfo"] = {{"country", {{"isoCode", "JP"}}}};
       }},
  };
  for (const auto& c : cases) {
    json answer = validAnswer();
    c.change(answer);
    // EXPECT_THROW accepts this exception type only, so an error of the JSON library escaping from
    // the reader would fail the case.
    EXPECT_THROW(ListLinesResponse::fromJson(answer), json_reading::JsonFormatError) << c.what;
  }
  // The top level has to be an object; an empty list is refused and not taken for an answer
  // without lines.
  EXPECT_THROW(ListLinesResponse::fromJson(json::array()), json_reading::JsonFormatError);
}

// Ids, keys, secrets, codes, hosts and addresses of every record of the answer
// are kept whole up to their bound; one byte more refuses the answer (a
// line's server would carry it into the stored rows and the tunnel).
TEST(LinesDto, AnIdentifierOverItsBoundRefusesTheAnswer) {
  using Read = std::function<QString(const ListLinesResponse&)>;
  // `record` serves only to name the case, while `key` is also searched for in the error text.
  // `put` writes a text into the answer and `read` fetches the same value from the parsed record,
  // so both must point at the same field.
  struct Case {
    const char* record;
    const char* key;
    std::function<void(json&, const std::string&)> put;
    Read read;
  };
  // The written return type matters: with plain deduction the lambda would copy the whole LineDto
  // on each call. The reference is valid as long as the response passed in.
  const auto line = [](const ListLinesResponse& r) -> const LineDto& { return r.lines.at(0); };
  // The line's protocol configuration replaced by `base` with `key` set.
  const auto inConfig = [](json (*base)(), const char* key) {
    // A null `base` edits the configuration already in the answer; otherwise `base` builds one of
    // another type, which replaces it. The closure captures both pointers by value because it is
    // called long after inConfig has returned.
    return [base, key](json& a, const std::string& v) {
      json c = base ? base() : a["lines"][0]["protocolConfig"];
      c[key] = v;
      a["lines"][0]["protocolConfig"] = c;
    };
  };
  const auto firstOfList = [](json (*base)(), const char* key) {
    return [base, key](json& a, const std::string& v) {
      json c = base ? base() : a["lines"][0]["protocolConfig"];
      // The braces make a list with one entry. Assigning `v` alone would store a text where a list
      // is expected.
      c[key] = {v};
      a["lines"][0]["protocolConfig"] = c;
    };
  };
  // A pointer to member lets one helper serve the plain QString fields of the type. Lists and
  // optionals do not fit that pointer type, which is why the table has lambdas of its own for
  // them.
  const auto ss = [line](QString ShadowsocksConfig::*field) -> Read {
    return [line, field](const ListLinesResponse& r) {
      return line(r).protocolConfig->as<ShadowsocksConfig>()->*field;
    };
  };
  const auto wg = [line](QString WireguardConfig::*field) -> Read {
    return [line, field](const ListLinesResponse& r) {
      return line(r).protocolConfig->as<WireguardConfig>()->*field;
    };
  };
  const auto vl = [line](QString VlessRealityVisionConfig::*field) -> Read {
    return [line, field](const ListLinesResponse& r) {
      return line(r).protocolConfig->as<VlessRealityVisionConfig>()->*field;
    };
  };
  // For configurations kept as raw JSON. at() throws if the key is gone, and the EXPECT_NO_THROW
  // in the loop reports that as a failure.
  const auto raw = [line](const char* key) -> Read {
    return [line, key](const ListLinesResponse& r) {
      return QString::fromStdString(line(r).protocolConfig->as<UnsupportedProtocolConfig>()->raw.at(key));
    };
  };
  // With a null `part` the key goes straight into clientIpInfo, otherwise into the named object
  // inside it. The ip is set first because the block is refused without one; in the "ip" case it
  // is then overwritten by the value under test.
  const auto clientIp = [](const char* part, const char* key) {
    return [part, key](json& a, const std::string& v) {
      a["clientIpInfo"] = {{"ip", "198.51.100.1"}};
      if (part)
        a["clientIpInfo"][part] = {{key, v}};
      else
        a["clientIpInfo"][key] = v;
    };
  };
  // A named null for `base`, so that the table says "edit the configuration in place" in words.
  json (*const current)() = nullptr;
  const std::vector<Case> cases{
      {"shadowsocks", "host", inConfig(current, "host"), ss(&ShadowsocksConfig::host)},
      {"shadowsocks", "password", inConfig(current, "password"), ss(&ShadowsocksConfig::password)},
      {"shadowsocks", "transportation", firstOfList(current, "transportation"),
       [line](const ListLinesResponse& r) {
         // The bound applies to the entries of a list, so the text to compare is the first entry.
         return line(r).protocolConfig->as<ShadowsocksConfig>()->transportation.at(0);
       }},
      // A cipher this client does not know keeps the line as unsupported.
      {"shadowsocks", "encryption", inConfig(current, "encryption"), raw("encryption")},
      {"wireguard", "name", inConfig(wireguardConfig, "name"), wg(&WireguardConfig::name)},
      {"wireguard", "privateKey", inConfig(wireguardConfig, "privateKey"), wg(&WireguardConfig::privateKey)},
      {"wireguard", "address", inConfig(wireguardConfig, "address"), wg(&WireguardConfig::address)},
      {"wireguard", "peerEndpoint", inConfig(wireguardConfig, "peerEndpoint"),
       wg(&WireguardConfig::peerEndpoint)},
      {"wireguard", "peerPublicKey", inConfig(wireguardConfig, "peerPublicKey"),
       wg(&WireguardConfig::peerPublicKey)},
      {"wireguard", "peerAllowedIps", firstOfList(wireguardConfig, "peerAllowedIps"),
       [line](const ListLinesResponse& r) {
         return line(r).protocolConfig->as<WireguardConfig>()->peerAllowedIps.at(0);
       }},
      {"wireguard", "dns", firstOfList(wireguardConfig, "dns"),
       [line](const ListLinesResponse& r) {
         // dns is an optional list, so it is followed twice: to the list and then to its first
         // entry. The case has put a value there, so the optional is filled.
         return line(r).protocolConfig->as<WireguardConfig>()->dns->at(0);
       }},
      {"wireguard", "presharedKey", inConfig(wireguardConfig, "presharedKey"),
       [line](const ListLinesResponse& r) {
         return *line(r).protocolConfig->as<WireguardConfig>()->presharedKey;
       }},
      {"vless", "fingerPrint", inConfig(vlessConfig, "fingerPrint"),
       vl(&VlessRealityVisionConfig::fingerPrint)},
      {"vless", "host", inConfig(vlessConfig, "host"), vl(&VlessRealityVisionConfig::host)},
      {"vless", "id", inConfig(vlessConfig, "id"), vl(&VlessRealityVisionConfig::id)},
      {"vless", "publicKey", inConfig(vlessConfig, "publicKey"), vl(&VlessRealityVisionConfig::publicKey)},
      {"vless", "shortId", inConfig(vlessConfig, "shortId"), vl(&VlessRealityVisionConfig::shortId)},
      {"vless", "sni", inConfig(vlessConfig, "sni"), vl(&VlessRealityVisionConfig::sni)},
      // Kept whole, yet its server takes its address from these.
      {"unsupported config", "host",
       [](json& a, const std::string& v) {
         // With "host" as the only key, no known type fits and the object is kept as unsupported.
         a["lines"][0]["protocolConfig"] = {{"host", v}};
       },
       raw("host")},
      {"unsupported config", "peerEndpoint",
       [](json& a, const std::string& v) {
         // The cipher "rc4" makes the configuration unsupported while its required keys stay in
         // place. Without this line it would be read as Shadowsocks, and raw() would find no
         // unsupported configuration to look into.
         a["lines"][0]["protocolConfig"]["encryption"] = "rc4";
         a["lines"][0]["protocolConfig"]["peerEndpoint"] = v;
       },
       raw("peerEndpoint")},
      {"host entry", "host", [](json& a, const std::string& v) { a["hosts"][0]["host"] = v; },
       [](const ListLinesResponse& r) { return r.hosts.at(0).host; }},
      {"line", "dns", [](json& a, const std::string& v) { a["lines"][0]["dns"] = v; },
       [line](const ListLinesResponse& r) { return *line(r).dns; }},
      {"node", "countryCode", [](json& a, const std::string& v) { a["lines"][0]["node"]["countryCode"] = v; },
       [line](const ListLinesResponse& r) { return line(r).node.countryCode; }},
      {"client ip", "ip", clientIp(nullptr, "ip"),
       [](const ListLinesResponse& r) { return r.clientIpInfo->ip; }},
      {"client ip", "isoCode", clientIp("country", "isoCode"),
       [](const ListLinesResponse& r) { return *r.clientIpInfo->country->isoCode; }},
      {"client ip", "isoCode", clientIp("subdivision", "isoCode"),
       [](const ListLinesResponse& r) { return *r.clientIpInfo->subdivision->isoCode; }},
      {"client ip", "timezone", clientIp("location", "timezone"),
       [](const ListLinesResponse& r) { return *r.clientIpInfo->location->timezone; }},
  };
  // The letter is ASCII, so bytes and characters agree and the length of the QString can be
  // compared with the byte bound. It is also lower case, so the lower-casing of the fingerprint
  // leaves it as it is.
  const std::string atBound(json_reading::kIdByteLimit, 'a');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " " + c.key);
    json answer = validAnswer();
    c.put(answer, atBound);
    // Declared outside the macro because it is needed after it. If the read throws, it stays empty
    // and the length check fails too.
    QString kept;
    EXPECT_NO_THROW(kept = c.read(ListLinesResponse::fromJson(answer)));
    EXPECT_EQ(kept.size(), qsizetype(atBound.size())) << "kept whole";

    // Starts again from a valid answer, so the value one byte over the bound is the only thing
    // changed.
    answer = validAnswer();
    c.put(answer, atBound + "a");
    try {
      ListLinesResponse::fromJson(answer);
      // Not fatal and throws nothing, so the handler below does not swallow it and the remaining
      // cases still run.
      ADD_FAILURE() << "a value over its bound was kept";
    } catch (const json_reading::JsonFormatError& e) {
      // Looks for the key together with its quotes, for example "host" in quotes, so that the word
      // merely occurring in the message is not enough.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""), std::string::npos) << e.what();
    }
  }

  // The bound counts UTF-8 bytes: 342 three-byte characters are over it.
  json answer = validAnswer();
  // The euro sign takes three bytes in UTF-8 but one UTF-16 unit, so the text has 342 * 3 = 1026
  // bytes while QString would give its size as 342. A bound checked on the QString length would
  // let it pass.
  std::string wide;
  for (int i = 0; i < 342; ++i) wide += "\u20ac";
  answer["hosts"][0]["host"] = wide;
  EXPECT_THROW(ListLinesResponse::fromJson(answer), json_reading::JsonFormatError);
}

// A refusal is logged: an unknown text of a megabyte is named by its start.
TEST(LinesDto, ARefusalQuotesOnlyTheStartOfALongText) {
  // 1 << 20 is 1,048,576 characters. The lambdas below capture this string by reference, so it has
  // to be declared before them and outlive the table.
  const std::string huge(1 << 20, 'x');
  // These fields take a closed set of texts or a time, so the long value is refused for what it
  // says. The message would naturally quote it, which is where the length could get out of hand.
  const std::pair<const char*, std::function<void(json&)>> cases[] = {
      {"hostType", [&](json& a) { a["hosts"][0]["hostType"] = huge; }},
      {"routeType", [&](json& a) { a["lines"][0]["routeType"] = huge; }},
      {"color", [&](json& a) { a["lines"][0]["node"]["color"] = huge; }},
      {"tags", [&](json& a) { a["lines"][0]["node"]["tags"] = {huge}; }},
      {"configResetAt", [&](json& a) { a["lines"][0]["configResetAt"] = huge; }},
      {"carrierType",
       [&](json& a) {
         a["clientIpInfo"] = {{"ip", "x"}, {"asn", {{"carrierType", huge}}}};
       }},
  };
  for (const auto& [key, change] : cases) {
    json answer = validAnswer();
    change(answer);
    try {
      ListLinesResponse::fromJson(answer);
      ADD_FAILURE() << key << ": read";
    } catch (const json_reading::JsonFormatError& e) {
      const std::string what = e.what();
      // The output of a failing check is cut to 200 characters too, so a message of a megabyte
      // does not flood the test log.
      EXPECT_NE(what.find(std::string("\"") + key + "\""), std::string::npos) << what.substr(0, 200);
      // Covers the whole message, with the key and the wording around the quoted piece.
      EXPECT_LT(what.size(), 1024u) << key;
      // Some of the text must still be quoted: a message that dropped the value altogether would
      // pass the length check but tell the reader of the log nothing.
      EXPECT_NE(what.find("xxxx"), std::string::npos) << key << ": " << what.substr(0, 200);
    }
  }
}

// Keeps three output forms apart: toJson uses the spelling of the answer, flatView the name of the
// enumeration value, and toString is a display text that must not show the password or the private
// key.
TEST(LinesDto, WrittenFormsAndTexts) {
  // The values go by position: cipher, host, password, port and an empty transportation list.
  const ProtocolConfig ss =
      ShadowsocksConfig{ShadowsocksEncryption::blake3Aes128Gcm, "h", "secret-pw", 1, {}};
  EXPECT_EQ(ss.toJson()["encryption"], "2022-blake3-aes-128-gcm");
  EXPECT_EQ(ss.flatView()["encryption"], "blake3Aes128Gcm");
  EXPECT_FALSE(ss.toString().contains("secret-pw"));
  EXPECT_TRUE(ss.toString().startsWith("ProtocolConfig.shadowsocks(encryption: ShadowsocksEncryption."));
  WireguardConfig wg;
  wg.privateKey = "wg-secret";
  const ProtocolConfig w = wg;
  // Unset optionals are left out of the JSON and not written as null.
  EXPECT_FALSE(w.toJson().contains("dns"));
  EXPECT_FALSE(w.toJson().contains("presharedKey"));
  EXPECT_FALSE(w.toString().contains("wg-secret"));
  // A default answer writes its two lists as empty arrays, which reading requires, and has no
  // clientIpInfo key.
  EXPECT_TRUE(ListLinesResponse{}.toJson().dump() == R"({"hosts":[],"lines":[],"restricted":false})");
}

}  // namespace
}  // namespace zorva::test
