#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/database/tables/node_table.h"
#include "core/model/enums.h"
#include "feature/node/data/dtos/host_info_dto.h"
#include "feature/node/data/dtos/node_dto.h"
#include "feature/node/data/dtos/protocol_config.h"

namespace zorva {

// What every server carries. `id` is the node id (the line id), `nodeId` the
// backend's own node number (equal to `id` for a server read from the cache,
// whose `name` is empty). `authPayload` is the secret: the Shadowsocks
// password, the VLESS user id or the WireGuard private key.
struct ServerModelBase {
  std::int64_t id = 0;
  std::int64_t nodeId = 0;
  QString name;
  QString address;
  std::int64_t port = 0;
  QString authPayload;
  std::optional<QString> remoteDns;
  std::vector<HostInfoDto> hosts;

 protected:
  // id, nodeId, name, address, port and authPayload; remoteDns and hosts
  // never take part.
  bool baseEquals(const ServerModelBase& other) const;
  std::size_t baseHash() const;
};

// Shadowsocks 2022.
struct ShadowsocksServer : ServerModelBase {
  static constexpr const char* protocolName = "shadowsocks";
  ShadowsocksEncryption encryption = ShadowsocksEncryption::blake3Aes128Gcm;

  bool operator==(const ShadowsocksServer& o) const { return baseEquals(o) && encryption == o.encryption; }
  std::size_t hashCode() const;
  // {"encryption": value name}
  nlohmann::ordered_json buildExtraJson() const;
};

// VLESS with Reality.
struct V2rayServer : ServerModelBase {
  static constexpr const char* protocolName = "vless";
  QString encryption = QStringLiteral("none");
  std::optional<QString> flow;
  QString transport = QStringLiteral("tcp");
  std::optional<QString> host;
  std::optional<QString> path;
  std::optional<QString> grpcMode;
  QString tls = QStringLiteral("tls");
  std::optional<QString> serverName;
  std::optional<QString> fingerprint;
  std::optional<QString> publicKey;  // required by the tunnel configuration
  std::optional<QString> shortId;    // required by the tunnel configuration
  bool allowInsecure = false;

  bool operator==(const V2rayServer& o) const;
  std::size_t hashCode() const;
  nlohmann::ordered_json buildExtraJson() const;
};

// WireGuard: carried and cached, not yet usable as a tunnel.
struct WireguardServer : ServerModelBase {
  static constexpr const char* protocolName = "wireguard";
  bool system = false;
  QString interfaceName = QStringLiteral("wg0");
  QString interfaceAddress;
  std::int64_t mtu = 0;
  QString peerEndpoint;  // host and port as sent; address and port come from it
  QString peerPublicKey;
  QStringList peerAllowedIps;
  std::int64_t persistentKeepalive = 0;
  std::optional<QStringList> dns;
  std::optional<QString> presharedKey;

  // The WireGuard settings never take part in equality.
  bool operator==(const WireguardServer& o) const { return baseEquals(o); }
  std::size_t hashCode() const { return baseHash(); }
  nlohmann::ordered_json buildExtraJson() const;
};

// A protocol this client cannot use; no secret.
struct UnsupportedProtocolServer : ServerModelBase {
  static constexpr const char* protocolName = "unsupported";

  bool operator==(const UnsupportedProtocolServer& o) const { return baseEquals(o); }
  std::size_t hashCode() const { return baseHash(); }
};

// The connection parameters of one node: exactly one of the four variants.
//
//   if (const auto* ss = server.as<ShadowsocksServer>()) ...
//   std::visit([](const auto& s) { ... }, server.variant());
class ServerModel {
 public:
  using Variant = std::variant<ShadowsocksServer, V2rayServer, WireguardServer, UnsupportedProtocolServer>;

  ServerModel(ShadowsocksServer s) : variant_(std::move(s)) {}          // NOLINT: implicit on purpose
  ServerModel(V2rayServer s) : variant_(std::move(s)) {}                // NOLINT
  ServerModel(WireguardServer s) : variant_(std::move(s)) {}            // NOLINT
  ServerModel(UnsupportedProtocolServer s) : variant_(std::move(s)) {}  // NOLINT

  const Variant& variant() const { return variant_; }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&variant_);
  }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(variant_);
  }

  const ServerModelBase& base() const;
  // "shadowsocks", "vless", "wireguard" or "unsupported".
  QString protocol() const;
  std::int64_t id() const { return base().id; }
  std::int64_t nodeId() const { return base().nodeId; }
  const QString& name() const { return base().name; }
  const QString& address() const { return base().address; }
  std::int64_t port() const { return base().port; }
  const QString& authPayload() const { return base().authPayload; }
  const std::optional<QString>& remoteDns() const { return base().remoteDns; }
  const std::vector<HostInfoDto>& hosts() const { return base().hosts; }

  // Equal only within one variant, by that variant's rule.
  bool operator==(const ServerModel& other) const { return variant_ == other.variant_; }
  std::size_t hashCode() const;
  // Secrets are never part of the text.
  QString toString() const;

  // The server of one line of the lines answer, the variant chosen by
  // `protocol`. Throws std::invalid_argument ("Invalid protocol: expected
  // VLESS but got Shadowsocks", ...) when the configuration does not fit the
  // protocol.
  static ServerModel fromDto(std::int64_t lineId, const std::optional<QString>& dns,
                             const std::vector<HostInfoDto>& hosts, Protocol protocol,
                             const ProtocolConfig& protocolConfig, const NodeDto& node);

  // The `cached_server_configs` insert form: the secret scrambled, the
  // variant's own fields as the extra JSON object, hosts by value names.
  db::CachedServerConfigsCompanion toCompanion() const;

 private:
  Variant variant_;
};

// Host and port of an endpoint text: "[2001:db8::1]:51820" gives 2001:db8::1
// and 51820; a text without a readable port gives the whole text and 0.
struct Endpoint {
  QString host;
  std::int64_t port = 0;
  bool operator==(const Endpoint&) const = default;
};
Endpoint parseEndpoint(const QString& text);

// The server stored in a cached row. Throws std::invalid_argument for a
// protocol text that is none of the four ("Unknown protocol: ..."), for an
// unknown cipher or host type, and for a secret that does not unscramble;
// json_reading::JsonFormatError or nlohmann's errors for malformed JSON.
ServerModel toServerModel(const db::CachedServerConfig& row);

}  // namespace zorva

template <>
struct std::hash<zorva::ServerModel> {
  std::size_t operator()(const zorva::ServerModel& s) const { return s.hashCode(); }
};
