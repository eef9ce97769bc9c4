/*
 * Pins the proxy entry that LeafConfigGenerator::proxyLine writes for a server, and the failures
 * it raises instead of writing one. Two builders return complete servers, and each test changes
 * single fields of such a copy, so a differing result points to that field. The first table
 * compares whole lines; the second compares failure texts, which failureOf collects from two kinds
 * of exception.
 */
#include <gtest/gtest.h>

#include "core/error/app_failures.h"
#include "feature/tunnel/data/leaf_config_generator.h"

namespace zorva {
namespace {

ShadowsocksServer shadowsocks(ShadowsocksEncryption e = ShadowsocksEncryption::blake3Aes128Gcm) {
  ShadowsocksServer s;
  s.id = 7;
  s.address = "ss.example.net";
  s.port = 8388;
  s.authPayload = "c2EagyO6ZUrhjF==";
  s.encryption = e;
  return s;
}

V2rayServer vless() {
  V2rayServer v;
  v.id = 8;
  v.address = "203.0.113.9";
  v.port = 443;
  v.authPayload = "b831381d-6324-4d53-ad4f-8cda48b30811";
  v.serverName = "www.example.com";
  v.publicKey = "Zx2pVQ-public";
  v.shortId = "6ba85179e30d4fc2";
  // This differs from the default flow, so the table can tell a value that was carried through
  // from one that was filled in.
  v.flow = "xtls-rprx-vision-udp443";
  return v;
}

TEST(LeafProxyLineTest, EachServerKind) {
  struct Case {
    const char* name;
    ServerModel server;
    QString line;
  };
  V2rayServer noSni = vless();
  noSni.serverName.reset();
  noSni.flow.reset();
  V2rayServer emptySni = vless();
  emptySni.serverName = "";
  emptySni.flow = "";
  const std::vector<Case> cases{
      {"ss aes-128", shadowsocks(),
       "MySS2022 = ss, ss.example.net, 8388, encrypt-method=2022-blake3-aes-128-gcm, "
       "password=c2EagyO6ZUrhjF==, mux=true"},
      {"ss aes-256", shadowsocks(ShadowsocksEncryption::blake3Aes256Gcm),
       "MySS2022 = ss, ss.example.net, 8388, encrypt-method=2022-blake3-aes-256-gcm, "
       "password=c2EagyO6ZUrhjF==, mux=true"},
      {"ss chacha", shadowsocks(ShadowsocksEncryption::blake3Chacha20Poly1305),
       "MySS2022 = ss, ss.example.net, 8388, encrypt-method=2022-blake3-chacha20-poly1305, "
       "password=c2EagyO6ZUrhjF==, mux=true"},
      {"vless", vless(),
       "MyVless = vless, 203.0.113.9, 443, b831381d-6324-4d53-ad4f-8cda48b30811, reality=true, "
       "sni=www.example.com, reality-public-key=Zx2pVQ-public, reality-short-id=6ba85179e30d4fc2, "
       "flow=xtls-rprx-vision-udp443"},
      {"vless defaults", noSni,
       "MyVless = vless, 203.0.113.9, 443, b831381d-6324-4d53-ad4f-8cda48b30811, reality=true, "
       "sni=203.0.113.9, reality-public-key=Zx2pVQ-public, reality-short-id=6ba85179e30d4fc2, "
       "flow=xtls-rprx-vision"},
      {"vless empty values kept empty", emptySni,
       "MyVless = vless, 203.0.113.9, 443, b831381d-6324-4d53-ad4f-8cda48b30811, reality=true, sni=, "
       "reality-public-key=Zx2pVQ-public, reality-short-id=6ba85179e30d4fc2, flow="},
  };
  for (const Case& c : cases) EXPECT_EQ(LeafConfigGenerator::proxyLine(c.server), c.line) << c.name;
}

// Reduces both outcomes to text: a FailureException gives its failure's toString, an
// invalid_argument its message. "no failure" matches no expected entry, so a line that was built
// after all fails its case. Other exceptions pass through to the test.
QString failureOf(const ServerModel& server) {
  try {
    LeafConfigGenerator::proxyLine(server);
  } catch (const FailureException& f) {
    return f.failure()->toString();
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  return "no failure";
}

TEST(LeafProxyLineTest, ServersItCannotRun) {
  // Both values are empty here and the expected message names the public key, so the key is
  // checked before the short id. An empty key counts as missing, just as an unset short id does
  // below.
  V2rayServer noKey = vless();
  noKey.publicKey = "";
  noKey.shortId = "";
  V2rayServer noShortId = vless();
  noShortId.shortId.reset();
  // Values are refused when they could change the structure of the line: a line break could start
  // a new section, and in "pw, mux=false" the comma would start another option. They are not
  // escaped; the failure names the server's protocol.
  ShadowsocksServer newline = shadowsocks();
  newline.authPayload = "pw\n[Proxy]\nDirect = direct";
  ShadowsocksServer comma = shadowsocks();
  comma.authPayload = "pw, mux=false";
  V2rayServer badSni = vless();
  badSni.serverName = "a.example\r\nlog-level = trace";
  ShadowsocksServer badAddress = shadowsocks();
  badAddress.address = "ss.example.net\x1b";
  const std::vector<std::pair<ServerModel, QString>> cases{
      {WireguardServer{}, "UnsupportedNodeProtocolFailure(wireguard)"},
      {UnsupportedProtocolServer{}, "UnsupportedNodeProtocolFailure(unsupported)"},
      {noKey, "VLESS Reality public key is required"},
      {noShortId, "VLESS Reality short id is required"},
      {newline, "UnsupportedNodeProtocolFailure(shadowsocks)"},
      {comma, "UnsupportedNodeProtocolFailure(shadowsocks)"},
      {badSni, "UnsupportedNodeProtocolFailure(vless)"},
      {badAddress, "UnsupportedNodeProtocolFailure(shadowsocks)"},
  };
  for (const auto& [server, expected] : cases)
    EXPECT_EQ(failureOf(server), expected) << expected.toStdString();
}

}  // namespace
}  // namespace zorva
