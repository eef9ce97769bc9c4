/*
 * Checks how servers turn into rows of the cache table and back, how they compare and print, and
 * how Shadowsocks cipher names are read. A round trip goes through toCompanion, then stored(),
 * which takes the place of the table, then toServerModel, so no database is opened. Tests of
 * defaults and failures start from a row made by hand, because toCompanion doesn't write such
 * forms. Server equality leaves out some fields, so the round trips also compare field by field.
 */
#include <gtest/gtest.h>

#include "core/database/server_config_obfuscation.h"
#include "feature/node/data/models/server_model.h"
#include "feature/node/data/models/shadowsocks_cipher.h"

namespace zorva {
namespace {

using db::CachedServerConfig;
using db::CachedServerConfigsCompanion;

// What the table gives back for an inserted change set.
CachedServerConfig stored(const CachedServerConfigsCompanion& c) {
  CachedServerConfig row;
  // These six columns are read without asking present(), so a change set passed in must have set
  // them.
  row.nodeId = c.nodeId.value();
  row.protocol = c.protocol.value();
  row.address = c.address.value();
  row.port = c.port.value();
  row.authPayloadObfuscated = c.authPayloadObfuscated.value();
  row.extraConfigJson = c.extraConfigJson.value();
  // The last two columns may be left out of a change set. They then read as nullopt, the same as a
  // stored NULL.
  row.remoteDns = c.remoteDns.present() ? c.remoteDns.value() : std::nullopt;
  row.hostsJson = c.hostsJson.present() ? c.hostsJson.value() : std::nullopt;
  return row;
}

// Fills the fields shared by the variants and leaves the variant's own at their defaults. The name
// stays empty on purpose: a row doesn't keep it, so a named server would come back different.
template <typename T>
T withBase(T s) {
  s.id = 12;
  s.nodeId = 12;  // the cache keeps one id
  s.address = "198.51.100.4";
  s.port = 8443;
  // The accented and Cyrillic letters take two bytes each in UTF-8, so a conversion through a
  // narrower character set, or one that mixes up characters and bytes, would damage the text and
  // fail the comparison.
  s.authPayload = "sécret-ключ-0123456789-0123456789-0123456789";
  s.remoteDns = "1.1.1.1";
  s.hosts = {{"a.example", HostType::server}, {"b.example", HostType::node}};
  return s;
}

// Needed beside operator==, which ignores some of these fields, such as hosts for Shadowsocks and
// remoteDns for WireGuard.
void expectSameBase(const ServerModelBase& a, const ServerModelBase& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.nodeId, b.nodeId);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.address, b.address);
  EXPECT_EQ(a.port, b.port);
  EXPECT_EQ(a.authPayload, b.authPayload);
  EXPECT_EQ(a.remoteDns, b.remoteDns);
  EXPECT_EQ(a.hosts, b.hosts);
}

TEST(ServerModelCache, EveryVariantReadsBackWithEveryField) {
  // Walks the enum's values instead of naming them, so each one listed by enumValues makes the
  // round trip.
  for (auto enc : enumValues<ShadowsocksEncryption>()) {
    auto ss = withBase(ShadowsocksServer{});
    ss.encryption = enc;
    const ServerModel back = toServerModel(stored(ServerModel(ss).toCompanion()));
    ASSERT_TRUE(back.is<ShadowsocksServer>());
    EXPECT_EQ(back, ServerModel(ss));
    expectSameBase(*back.as<ShadowsocksServer>(), ss);
  }

  auto v = withBase(V2rayServer{});
  v.flow = "xtls-rprx-vision";
  v.host = "cdn.example";
  v.serverName = "sni.example";
  v.fingerprint = "chrome";
  v.publicKey = "pub";
  v.shortId = "ab12";
  v.allowInsecure = true;
  // Runs once with optional fields filled and once with the defaults, so both a text and a null
  // have to survive the JSON.
  for (const V2rayServer& variant : {v, withBase(V2rayServer{})}) {
    const ServerModel back = toServerModel(stored(ServerModel(variant).toCompanion()));
    ASSERT_TRUE(back.is<V2rayServer>());
    EXPECT_EQ(back, ServerModel(variant));
    expectSameBase(*back.as<V2rayServer>(), variant);
  }

  auto wg = withBase(WireguardServer{});
  wg.system = true;
  wg.interfaceName = "wg7";
  wg.interfaceAddress = "10.0.0.2/32";
  wg.mtu = 1420;
  // The same host and port as withBase sets, so the endpoint agrees with the address and port
  // columns.
  wg.peerEndpoint = "198.51.100.4:8443";
  wg.peerPublicKey = "peer";
  wg.peerAllowedIps = {"0.0.0.0/0", "::/0"};
  wg.persistentKeepalive = 25;
  wg.dns = QStringList{"9.9.9.9"};
  wg.presharedKey = "psk";
  for (const WireguardServer& variant : {wg, withBase(WireguardServer{})}) {
    const ServerModel back = toServerModel(stored(ServerModel(variant).toCompanion()));
    ASSERT_TRUE(back.is<WireguardServer>());
    const auto& w = *back.as<WireguardServer>();
    expectSameBase(w, variant);
    // WireGuard servers with different peer keys still compare equal, so each field is checked by
    // itself.
    EXPECT_EQ(w.system, variant.system);
    EXPECT_EQ(w.interfaceName, variant.interfaceName);
    EXPECT_EQ(w.interfaceAddress, variant.interfaceAddress);
    EXPECT_EQ(w.mtu, variant.mtu);
    EXPECT_EQ(w.peerEndpoint, variant.peerEndpoint);
    EXPECT_EQ(w.peerPublicKey, variant.peerPublicKey);
    EXPECT_EQ(w.peerAllowedIps, variant.peerAllowedIps);
    EXPECT_EQ(w.persistentKeepalive, variant.persistentKeepalive);
    EXPECT_EQ(w.dns, variant.dns);
    EXPECT_EQ(w.presharedKey, variant.presharedKey);
  }

  auto un = withBase(UnsupportedProtocolServer{});
  // Cleared so that the row shows its barest form: an empty secret is stored as empty text and the
  // extra config as {}.
  un.authPayload.clear();
  un.remoteDns.reset();
  un.hosts.clear();
  const auto unsupportedRow = stored(ServerModel(un).toCompanion());
  EXPECT_EQ(unsupportedRow.extraConfigJson, "{}");
  EXPECT_EQ(unsupportedRow.authPayloadObfuscated, "");
  EXPECT_EQ(unsupportedRow.protocol, "unsupported");
  const ServerModel back = toServerModel(unsupportedRow);
  ASSERT_TRUE(back.is<UnsupportedProtocolServer>());
  expectSameBase(*back.as<UnsupportedProtocolServer>(), un);
}

// Pins the exact text in the rows. Rows outlive the run that wrote them, so a renamed key or enum
// value here would make existing ones unreadable or change their meaning.
TEST(ServerModelCache, StoredFormsKeepKeyOrderNamesAndScrambledSecrets) {
  auto ss = withBase(ShadowsocksServer{});
  ss.encryption = ShadowsocksEncryption::blake3Chacha20Poly1305;
  const auto ssRow = ServerModel(ss).toCompanion();
  EXPECT_EQ(ssRow.nodeId.value(), 12);
  EXPECT_FALSE(ssRow.updatedAt.present());
  // The row holds the enum's name, not the cipher text "2022-blake3-chacha20-poly1305" that a line
  // would carry.
  EXPECT_EQ(ssRow.extraConfigJson.value(), R"({"encryption":"blake3Chacha20Poly1305"})");
  EXPECT_EQ(ssRow.hostsJson.value(),
            std::optional<std::string>(
                R"([{"host":"a.example","hostType":"server"},{"host":"b.example","hostType":"node"}])"));
  EXPECT_EQ(ssRow.authPayloadObfuscated.value(),
            db::ServerConfigObfuscation::obfuscate(ss.authPayload.toStdString()));
  // "cret" is the plain ASCII tail of the secret's first word, so it would be found here if the
  // secret were stored as it is.
  EXPECT_EQ(ssRow.authPayloadObfuscated.value().find("cret"), std::string::npos);

  // Unset optional fields are written as null rather than left out. The comparison is on the whole
  // text, so key order counts too.
  EXPECT_EQ(ServerModel(withBase(V2rayServer{})).toCompanion().extraConfigJson.value(),
            R"({"encryption":"none","flow":null,"transport":"tcp","host":null,"path":null,"grpcMode":null,)"
            R"("tls":"tls","serverName":null,"fingerprint":null,"publicKey":null,"shortId":null,)"
            R"("allowInsecure":false})");

  auto wg = withBase(WireguardServer{});
  wg.presharedKey = "psk-secret";
  const std::string wgExtra = ServerModel(wg).toCompanion().extraConfigJson.value();
  EXPECT_EQ(wgExtra.find("psk-secret"), std::string::npos) << "the pre-shared key is scrambled too";
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix and leaves the rest of the text open.
  EXPECT_EQ(wgExtra.rfind(R"({"system":false,"interfaceName":"wg0","interfaceAddress":"","mtu":0,)", 0), 0u);
}

// Everything but the protocol, extra config and hosts is valid here, including a properly
// scrambled secret, so a failed read comes from one of those three.
CachedServerConfig row(std::string protocol, std::string extra,
                       std::optional<std::string> hosts = std::nullopt) {
  CachedServerConfig r;
  r.nodeId = 4;
  r.protocol = std::move(protocol);
  r.address = "h";
  r.port = 1;
  r.authPayloadObfuscated = db::ServerConfigObfuscation::obfuscate("pw");
  r.extraConfigJson = std::move(extra);
  r.hostsJson = std::move(hosts);
  return r;
}

TEST(ServerModelCache, DefaultsForMissingKeys) {
  // A fractional number is accepted and cut, not rounded: 1280.9 gives 1280, not 1281. wg is a
  // named variable because w refers into it.
  const auto wg = toServerModel(row("wireguard", R"({"mtu":1280.9})"));
  const auto& w = *wg.as<WireguardServer>();
  EXPECT_EQ(w.interfaceName, "wg0");
  EXPECT_EQ(w.mtu, 1280);
  EXPECT_FALSE(w.dns.has_value()) << "no DNS list, not an empty one";
  EXPECT_FALSE(w.presharedKey.has_value());
  EXPECT_EQ(w.authPayload, "pw");
  EXPECT_EQ(w.name, "");
  EXPECT_EQ(w.nodeId, 4);

  // The leading * copies the server out, because the ServerModel it sits in is a temporary that
  // ends with this statement.
  const auto v = *toServerModel(row("vless", "{}")).as<V2rayServer>();
  EXPECT_EQ(v.encryption, "none");
  EXPECT_EQ(v.transport, "tcp");
  EXPECT_EQ(v.tls, "tls");
  EXPECT_FALSE(v.allowInsecure);
  EXPECT_FALSE(v.publicKey.has_value());

  EXPECT_TRUE(toServerModel(row("vless", "{}")).hosts().empty()) << "null hosts_json";
  const auto hosts = toServerModel(row("vless", "{}",
                                       R"([{"host":"x","hostType":"NODE"},{"host":"y","hostType":"SERVER"},)"
                                       R"({"host":"z","hostType":"node"},{"host":"w"}])"))
                         .hosts();
  ASSERT_EQ(hosts.size(), 4u);
  EXPECT_EQ(hosts[0].hostType, HostType::node) << "the upper-case form is the same type";
  EXPECT_EQ(hosts[1].hostType, HostType::server);
  EXPECT_EQ(hosts[2].hostType, HostType::node);
  // The entry for "w" has no hostType, and a missing type falls back to server.
  EXPECT_EQ(hosts[3].hostType, HostType::server);
}

TEST(ServerModelCache, RowsThatCannotBeReadFail) {
  struct Case {
    CachedServerConfig row;
    std::string message;  // empty: any message
  };
  // Protocol names must match in case, unlike host types, so "VLESS" fails where "vless" reads. A
  // missing Shadowsocks encryption is an error too, although the VLESS fields have defaults: there
  // is no cipher to fall back to. Values of the wrong JSON type fail instead of being converted.
  const Case cases[] = {
      {row("VLESS", "{}"), "Unknown protocol: VLESS"},
      {row("trojan", "{}"), "Unknown protocol: trojan"},
      {row("shadowsocks", R"({"encryption":"blake3-chacha20"})"),
       "Unknown Shadowsocks encryption: blake3-chacha20"},
      {row("shadowsocks", "{}"), "Unknown Shadowsocks encryption: (none)"},
      {row("wireguard", R"({"peerEndpoint":5})"), ""},
      {row("wireguard", R"({"peerAllowedIps":["a",1]})"), ""},
      {row("vless", "not json"), ""},
      {row("vless", "[]"), ""},
      {row("vless", "{}", R"([{"host":"x","hostType":"relay"}])"), "Unknown host type: relay"},
  };
  for (const auto& c : cases) {
    try {
      toServerModel(c.row);
      // Reached only when nothing was thrown. ADD_FAILURE records that and lets the remaining
      // cases run.
      ADD_FAILURE() << c.row.protocol << " " << c.row.extraConfigJson << " read without error";
    } catch (const std::exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(e.what(), c.message);
      }
    }
  }
  // Kept apart from the cases above because the exception type is what counts here. The space and
  // "!" are not in the base64 alphabet.
  auto badSecret = row("vless", "{}");
  badSecret.authPayloadObfuscated = "not base64!";
  EXPECT_THROW(toServerModel(badSecret), std::invalid_argument);
}

// Each variant has its own rule: WireGuard ignores the peer key and remoteDns, V2ray counts the
// shortId, and Shadowsocks ignores hosts but counts the name.
TEST(ServerModel, EqualityFollowsEachVariantsRule) {
  auto a = withBase(WireguardServer{});
  auto b = a;
  b.peerPublicKey = "other";
  b.remoteDns = "8.8.8.8";
  EXPECT_EQ(ServerModel(a), ServerModel(b));
  // Equal servers must hash alike, or a hashed container would hold both.
  EXPECT_EQ(ServerModel(a).hashCode(), ServerModel(b).hashCode());

  auto v1 = withBase(V2rayServer{});
  auto v2 = v1;
  v2.shortId = "ff";
  EXPECT_NE(ServerModel(v1), ServerModel(v2));

  auto s1 = withBase(ShadowsocksServer{});
  auto s2 = s1;
  s2.hosts.clear();
  EXPECT_EQ(ServerModel(s1), ServerModel(s2));
  s2.name = "Tokyo 1";
  EXPECT_NE(ServerModel(s1), ServerModel(s2))
      << "a server from the lines answer has a name; one from the cache not";

  auto u = withBase(UnsupportedProtocolServer{});
  // Both carry the same base values from withBase, so only the variant tells them apart.
  EXPECT_NE(ServerModel(u), ServerModel(a)) << "never equal across variants";
  EXPECT_EQ(ServerModel(u).protocol(), "unsupported");
  EXPECT_EQ(ServerModel(v1).protocol(), "vless");
  EXPECT_EQ(ServerModel(v1).id(), 12);
}

// The printed text may show ids and the protocol but neither secret. The pre-shared key is a
// WireGuard field of its own beside authPayload, so it is checked separately.
TEST(ServerModel, TextNamesTheFieldsButNoSecret) {
  auto wg = withBase(WireguardServer{});
  wg.presharedKey = "psk-secret";
  for (const ServerModel& s :
       {ServerModel(wg), ServerModel(withBase(ShadowsocksServer{})), ServerModel(withBase(V2rayServer{}))}) {
    const QString text = s.toString();
    EXPECT_FALSE(text.contains("sécret")) << text.toStdString();
    EXPECT_FALSE(text.contains("psk-secret"));
    EXPECT_TRUE(text.contains("id: 12, nodeId: 12, protocol: " + s.protocol()));
  }
}

TEST(ShadowsocksCipher, BothSpellingsOfAMethodReadAsIt) {
  struct Case {
    QString text;
    std::optional<ShadowsocksEncryption> expected;
  };
  // "aes-256-gcm" without the 2022-blake3 prefix is a different cipher, so it must give no value
  // rather than the nearest match.
  const Case cases[] = {
      {"2022-blake3-aes128-gcm", ShadowsocksEncryption::blake3Aes128Gcm},
      {"2022-blake3-aes-128-gcm", ShadowsocksEncryption::blake3Aes128Gcm},
      {"2022-blake3-aes256-gcm", ShadowsocksEncryption::blake3Aes256Gcm},
      {"2022-blake3-aes-256-gcm", ShadowsocksEncryption::blake3Aes256Gcm},
      {"2022-blake3-chacha20-poly1305", ShadowsocksEncryption::blake3Chacha20Poly1305},
      {"aes-256-gcm", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shadowsocksEncryptionFromCipher(c.text), c.expected) << c.text.toStdString();
  // The way back: the name written for each value has to be one that reads as the same value.
  for (auto e : enumValues<ShadowsocksEncryption>())
    EXPECT_EQ(shadowsocksEncryptionFromCipher(shadowsocksCipherName(e)), e);
  // Both spellings are read, but the one written has the dash after "aes".
  EXPECT_EQ(shadowsocksCipherName(ShadowsocksEncryption::blake3Aes128Gcm), "2022-blake3-aes-128-gcm");
}

}  // namespace
}  // namespace zorva
