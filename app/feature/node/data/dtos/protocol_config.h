#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/model/enums.h"

namespace zorva {

struct ShadowsocksConfig {
  ShadowsocksEncryption encryption = ShadowsocksEncryption::blake3Aes256Gcm;
  QString host;
  QString password;
  std::int64_t port = 0;
  QStringList transportation;

  bool operator==(const ShadowsocksConfig&) const = default;
};

struct WireguardConfig {
  bool system = false;
  QString name;
  QString privateKey;
  QString address;
  std::int64_t mtu = 0;
  QString peerEndpoint;
  QString peerPublicKey;
  QStringList peerAllowedIps;
  std::int64_t persistentKeepalive = 0;
  std::optional<QStringList> dns;
  std::optional<QString> presharedKey;

  bool operator==(const WireguardConfig&) const = default;
};

struct VlessRealityVisionConfig {
  QString fingerPrint;  // lower case
  QString host;
  QString id;  // the user identity
  std::int64_t port = 0;
  QString publicKey;
  QString shortId;
  QString sni;

  bool operator==(const VlessRealityVisionConfig&) const = default;
};

// A configuration shape this client does not know, kept whole.
struct UnsupportedProtocolConfig {
  nlohmann::json raw = nlohmann::json::object();

  bool operator==(const UnsupportedProtocolConfig&) const = default;
};

// The protocol parameters of a line, chosen by the keys of the object (never
// by the line's "protocol"): "encryption" -> Shadowsocks, else "peerEndpoint"
// -> WireGuard, else "publicKey" -> VLESS, else unsupported. A key holding
// null counts as present.
class ProtocolConfig {
 public:
  using Variant =
      std::variant<ShadowsocksConfig, WireguardConfig, VlessRealityVisionConfig, UnsupportedProtocolConfig>;

  ProtocolConfig(ShadowsocksConfig c) : variant_(std::move(c)) {}          // NOLINT: implicit on purpose
  ProtocolConfig(WireguardConfig c) : variant_(std::move(c)) {}            // NOLINT
  ProtocolConfig(VlessRealityVisionConfig c) : variant_(std::move(c)) {}   // NOLINT
  ProtocolConfig(UnsupportedProtocolConfig c) : variant_(std::move(c)) {}  // NOLINT

  static ProtocolConfig shadowsocks(ShadowsocksConfig c) { return c; }
  static ProtocolConfig wireguard(WireguardConfig c) { return c; }
  static ProtocolConfig vless(VlessRealityVisionConfig c) { return c; }
  static ProtocolConfig unsupported(UnsupportedProtocolConfig c) { return c; }

  const Variant& variant() const { return variant_; }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&variant_);
  }

  bool operator==(const ProtocolConfig&) const = default;
  // Secrets (password, private and pre-shared keys, user id) are masked.
  QString toString() const;

  // Throws json_reading::JsonFormatError when a variant misses a required
  // key or holds a key, secret or host over json_reading::kIdByteLimit
  // bytes (so does a host or peer endpoint of a shape kept whole). A
  // Shadowsocks object whose method this client does not know reads as the
  // unsupported variant, so the line gets no usable server.
  static ProtocolConfig fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  // Every key of the written form with its value; the Shadowsocks method by
  // its value name.
  nlohmann::json flatView() const;

 private:
  Variant variant_;
};

}  // namespace zorva
