// Servers built from the lines answer.

#include <QUrl>
#include <stdexcept>

#include "feature/node/data/models/server_model.h"

namespace zorva {

namespace {

// Serves only the message that expect throws; the order of the tests has no effect on which
// variant is built.
const char* configName(const ProtocolConfig& config) {
  if (config.as<ShadowsocksConfig>()) return "Shadowsocks";
  if (config.as<WireguardConfig>()) return "WireGuard";
  if (config.as<VlessRealityVisionConfig>()) return "VLESS";
  return "unsupported config";
}

// The template argument decides what is accepted, `expected` is only message text, so the two must
// be kept in step at each call. The reference refers to the caller's configuration and must not
// outlive it.
template <typename Config>
const Config& expect(const ProtocolConfig& config, const char* expected) {
  if (const auto* c = config.as<Config>()) return *c;
  throw std::invalid_argument(std::string("Invalid protocol: expected ") + expected + " but got " +
                              configName(config));
}

// Leaves address, port and authPayload at their defaults; fromDto fills them per variant. Here id
// and nodeId really differ: one is the line's id, the other the node's.
template <typename T>
T withBase(std::int64_t lineId, const std::optional<QString>& dns, const std::vector<HostInfoDto>& hosts,
           const NodeDto& node) {
  T s;
  s.id = lineId;
  s.nodeId = node.id;
  s.name = node.name;
  s.remoteDns = dns;
  s.hosts = hosts;
  return s;
}

}  // namespace

Endpoint parseEndpoint(const QString& text) {
  // The scheme is only there so that QUrl reads the text as host and port. QUrl also removes the
  // brackets of an IPv6 host, and it reports -1 when no port is given.
  const QUrl url(QStringLiteral("wg://") + text, QUrl::StrictMode);
  if (url.isValid() && !url.host().isEmpty() && url.port() != -1) return {url.host(), url.port()};
  const qsizetype colon = text.lastIndexOf(':');
  // Fallback for what QUrl refuses. Both sides of the last colon need at least one character:
  // "host:" has its colon at the end and ":51820" has it at 0, so both come back whole with port
  // 0.
  if (colon > 0 && colon < text.size() - 1) {
    bool ok = false;
    const std::int64_t port = text.mid(colon + 1).toLongLong(&ok, 10);
    // A port that is no number, as in "host:abc", leaves ok false and also gives the whole text
    // and 0.
    if (ok) return {text.left(colon), port};
  }
  return {text, 0};
}

ServerModel ServerModel::fromDto(std::int64_t lineId, const std::optional<QString>& dns,
                                 const std::vector<HostInfoDto>& hosts, Protocol protocol,
                                 const ProtocolConfig& config, const NodeDto& node) {
  switch (protocol) {
    case Protocol::shadowsocks: {
      const auto& c = expect<ShadowsocksConfig>(config, "Shadowsocks");
      auto s = withBase<ShadowsocksServer>(lineId, dns, hosts, node);
      s.address = c.host;
      s.port = c.port;
      s.authPayload = c.password;
      s.encryption = c.encryption;
      return s;
    }
    case Protocol::vless: {
      const auto& c = expect<VlessRealityVisionConfig>(config, "VLESS");
      // Only the fields set below come from the configuration; encryption, flow, transport, tls
      // and the rest keep the defaults of V2rayServer.
      auto s = withBase<V2rayServer>(lineId, dns, hosts, node);
      s.address = c.host;
      s.port = c.port;
      s.authPayload = c.id;
      s.serverName = c.sni;
      s.fingerprint = c.fingerPrint;
      s.publicKey = c.publicKey;
      s.shortId = c.shortId;
      return s;
    }
    case Protocol::wireguard: {
      const auto& c = expect<WireguardConfig>(config, "WireGuard");
      auto s = withBase<WireguardServer>(lineId, dns, hosts, node);
      const Endpoint endpoint = parseEndpoint(c.peerEndpoint);
      s.address = endpoint.host;
      s.port = endpoint.port;
      s.authPayload = c.privateKey;
      s.system = c.system;
      s.interfaceName = c.name;
      s.interfaceAddress = c.address;
      s.mtu = c.mtu;
      s.peerEndpoint = c.peerEndpoint;
      s.peerPublicKey = c.peerPublicKey;
      s.peerAllowedIps = c.peerAllowedIps;
      s.persistentKeepalive = c.persistentKeepalive;
      s.dns = c.dns;
      s.presharedKey = c.presharedKey;
      return s;
    }
    case Protocol::unsupported:
      break;
  }
  // Reached by leaving the switch. No configuration type is demanded here, so this path does not
  // throw through expect, and authPayload stays empty.
  auto s = withBase<UnsupportedProtocolServer>(lineId, dns, hosts, node);
  const nlohmann::json flat = config.flatView();
  nlohmann::json target;
  // A peer endpoint wins over a host; a null one counts as absent. With neither, target stays null
  // and the server keeps an empty address and port 0.
  if (auto it = flat.find("peerEndpoint"); it != flat.end() && !it->is_null()) {
    target = *it;
  } else if (auto host = flat.find("host"); host != flat.end()) {
    target = *host;
  }
  // A value that is not text is passed over instead of throwing.
  if (target.is_string()) {
    const Endpoint endpoint = parseEndpoint(QString::fromStdString(target.get<std::string>()));
    s.address = endpoint.host;
    s.port = endpoint.port;
  }
  return s;
}

}  // namespace zorva
