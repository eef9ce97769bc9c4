// The cached row form of servers (`cached_server_configs`).

#include <stdexcept>

#include "core/database/server_config_obfuscation.h"
#include "feature/node/data/dtos/json_reading.h"
#include "feature/node/data/models/server_model.h"

namespace zorva {

namespace {

namespace jr = json_reading;
using Json = nlohmann::ordered_json;
using db::ServerConfigObfuscation;

// An absent option is written as JSON null, so its key is still present in the stored object.
Json textOrNull(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(nullptr); }

Json textArray(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// An empty list gives the text "[]" rather than no text, and parseHosts turns that back into an
// empty list.
std::string hostsJson(const std::vector<HostInfoDto>& hosts) {
  Json out = Json::array();
  for (const HostInfoDto& h : hosts) {
    // Each inner pair starts with a string, so nlohmann builds one object with two keys from the
    // braces, not an array of arrays.
    out.push_back({{"host", h.host.toStdString()}, {"hostType", enumName(h.hostType).toStdString()}});
  }
  return out.dump();
}

// Rows hold the value name; the upper-case wire form is read as the same
// value so that no entry changes its type on the way through the cache.
HostType hostTypeFromStored(const QString& text) {
  // The value name is tried first, the wire form second. A text that fits neither throws, which
  // fails the whole row and not just this host.
  if (auto byName = enumByName<HostType>(text)) return *byName;
  if (auto byWire = tryFromWire<HostType>(text)) return *byWire;
  throw std::invalid_argument(("Unknown host type: " + text).toStdString());
}

// Absent text means no hosts. Otherwise the list is read completely or not at all: one malformed
// entry throws out of the loop and no partial list is returned.
std::vector<HostInfoDto> parseHosts(const std::optional<std::string>& stored) {
  std::vector<HostInfoDto> hosts;
  if (!stored) return hosts;
  const nlohmann::json list = nlohmann::json::parse(*stored);
  if (!list.is_array()) throw jr::JsonFormatError("hosts_json: expected a JSON array");
  for (const auto& entry : list) {
    jr::requireObject(entry, "host entry");
    HostInfoDto h;
    h.host = jr::requiredText(entry, "host");
    const auto type = jr::optionalText(entry, "hostType");
    // An entry without a host type counts as a server host; only a type that is present but
    // unknown is an error.
    h.hostType = type ? hostTypeFromStored(*type) : HostType::server;
    hosts.push_back(std::move(h));
  }
  return hosts;
}

// Parsing alone would accept a bare number or an array, so the object check follows before a
// reader looks up keys in it.
nlohmann::json parseExtra(const std::string& text) {
  nlohmann::json extra = nlohmann::json::parse(text);
  jr::requireObject(extra, "extra_config_json");
  return extra;
}

QString textOr(const nlohmann::json& o, const char* key, const QString& fallback) {
  return jr::optionalText(o, key).value_or(fallback);
}

// A null member gives the fallback. Any other type throws and is not converted, so a stored 1 or
// "true" is refused rather than read as true.
bool boolOr(const nlohmann::json& o, const char* key, bool fallback) {
  const nlohmann::json& v = jr::member(o, key);
  if (v.is_null()) return fallback;
  if (!v.is_boolean()) throw jr::JsonFormatError(std::string("\"") + key + "\": expected a boolean");
  return v.get<bool>();
}

// Fills the fields all variants share from one row. With readSecret false the stored payload is
// not touched, authPayload stays empty, and a payload that does not unscramble cannot fail the
// row.
template <typename T>
T withBase(const db::CachedServerConfig& row, bool readSecret) {
  T s;
  s.id = row.nodeId;
  // The row supplies one number for both ids, and no name is set. Equality covers both fields, so
  // a named server from the lines answer does not equal its own copy read from the cache.
  s.nodeId = row.nodeId;
  s.address = QString::fromStdString(row.address);
  s.port = row.port;
  if (readSecret)
    s.authPayload = QString::fromStdString(ServerConfigObfuscation::deobfuscate(row.authPayloadObfuscated));
  if (row.remoteDns) s.remoteDns = QString::fromStdString(*row.remoteDns);
  s.hosts = parseHosts(row.hostsJson);
  return s;
}

ShadowsocksServer toShadowsocksServer(const db::CachedServerConfig& row) {
  auto s = withBase<ShadowsocksServer>(row, true);
  const nlohmann::json extra = parseExtra(row.extraConfigJson);
  // The writer always stores a value name; anything else is not a method this
  // client knows, and is refused as the lines answer refuses it.
  const auto name = jr::optionalText(extra, "encryption");
  // A missing name and an unknown one both leave this empty and end in the same exception, which
  // shows "(none)" for the missing one. No default cipher is assumed.
  const auto encryption = name ? enumByName<ShadowsocksEncryption>(*name) : std::nullopt;
  if (!encryption)
    throw std::invalid_argument(("Unknown Shadowsocks encryption: " + name.value_or("(none)")).toStdString());
  s.encryption = *encryption;
  return s;
}

// The fallbacks repeat the member defaults of V2rayServer, so an extra object of {} gives "none",
// "tcp", "tls" and false, just as a newly built server has. Change both places together.
V2rayServer toV2rayServer(const db::CachedServerConfig& row) {
  auto s = withBase<V2rayServer>(row, true);
  const nlohmann::json extra = parseExtra(row.extraConfigJson);
  s.encryption = textOr(extra, "encryption", QStringLiteral("none"));
  s.flow = jr::optionalText(extra, "flow");
  s.transport = textOr(extra, "transport", QStringLiteral("tcp"));
  s.host = jr::optionalText(extra, "host");
  s.path = jr::optionalText(extra, "path");
  s.grpcMode = jr::optionalText(extra, "grpcMode");
  s.tls = textOr(extra, "tls", QStringLiteral("tls"));
  s.serverName = jr::optionalText(extra, "serverName");
  s.fingerprint = jr::optionalText(extra, "fingerprint");
  s.publicKey = jr::optionalText(extra, "publicKey");
  s.shortId = jr::optionalText(extra, "shortId");
  s.allowInsecure = boolOr(extra, "allowInsecure", false);
  return s;
}

WireguardServer toWireguardServer(const db::CachedServerConfig& row) {
  auto s = withBase<WireguardServer>(row, true);
  // Parsed as ordered_json because that is the type the scrambling helper is handed when
  // toCompanion writes the row. The readers below work on a plain nlohmann::json, hence the
  // conversions.
  nlohmann::ordered_json extra = nlohmann::ordered_json::parse(row.extraConfigJson);
  // Checked before the unscrambling, so that a text which is no object fails as a format error
  // first.
  jr::requireObject(nlohmann::json(extra), "extra_config_json");
  ServerConfigObfuscation::deobfuscateExtraConfig(extra);
  // Copied only after the unscrambling. Taken earlier, the copy would still hold the scrambled
  // pre-shared key, and that would end up in the server.
  const nlohmann::json o = extra;
  s.system = boolOr(o, "system", false);
  s.interfaceName = textOr(o, "interfaceName", QStringLiteral("wg0"));
  s.interfaceAddress = textOr(o, "interfaceAddress", QString());
  s.mtu = jr::optionalInt(o, "mtu").value_or(0);
  s.peerEndpoint = textOr(o, "peerEndpoint", QString());
  s.peerPublicKey = textOr(o, "peerPublicKey", QString());
  s.peerAllowedIps = jr::optionalTextList(o, "peerAllowedIps").value_or(QStringList());
  s.persistentKeepalive = jr::optionalInt(o, "persistentKeepalive").value_or(0);
  // Kept optional, unlike peerAllowedIps above, where an absent list becomes an empty one.
  s.dns = jr::optionalTextList(o, "dns");
  s.presharedKey = jr::optionalText(o, "presharedKey");
  return s;
}

}  // namespace

// This has to stay the value name: toShadowsocksServer looks it up with enumByName alone, without
// the wire-form fallback that host types have.
nlohmann::ordered_json ShadowsocksServer::buildExtraJson() const {
  return {{"encryption", enumName(encryption).toStdString()}};
}

// The keys must match those toV2rayServer asks for. A key renamed only here raises no error on
// reading; the field just comes back as its default or empty.
nlohmann::ordered_json V2rayServer::buildExtraJson() const {
  return {{"encryption", encryption.toStdString()},
          {"flow", textOrNull(flow)},
          {"transport", transport.toStdString()},
          {"host", textOrNull(host)},
          {"path", textOrNull(path)},
          {"grpcMode", textOrNull(grpcMode)},
          {"tls", tls.toStdString()},
          {"serverName", textOrNull(serverName)},
          {"fingerprint", textOrNull(fingerprint)},
          {"publicKey", textOrNull(publicKey)},
          {"shortId", textOrNull(shortId)},
          {"allowInsecure", allowInsecure}};
}

// The result holds the pre-shared key in clear text. toCompanion scrambles it before the dump, so
// any other use that stores or prints this object has to do the same.
nlohmann::ordered_json WireguardServer::buildExtraJson() const {
  return {{"system", system},
          {"interfaceName", interfaceName.toStdString()},
          {"interfaceAddress", interfaceAddress.toStdString()},
          {"mtu", mtu},
          {"peerEndpoint", peerEndpoint.toStdString()},
          {"peerPublicKey", peerPublicKey.toStdString()},
          {"peerAllowedIps", textArray(peerAllowedIps)},
          {"persistentKeepalive", persistentKeepalive},
          {"dns", dns ? textArray(*dns) : Json(nullptr)},
          {"presharedKey", textOrNull(presharedKey)}};
}

// An unsupported server matches none of the branches and keeps "{}" as its extra text.
db::CachedServerConfigsCompanion ServerModel::toCompanion() const {
  std::string extra = "{}";
  if (const auto* ss = as<ShadowsocksServer>()) {
    extra = ss->buildExtraJson().dump();
  } else if (const auto* v = as<V2rayServer>()) {
    extra = v->buildExtraJson().dump();
  } else if (const auto* w = as<WireguardServer>()) {
    // The pre-shared key is a secret too: scrambled in place.
    Json object = w->buildExtraJson();
    ServerConfigObfuscation::obfuscateExtraConfig(object);
    extra = object.dump();
  }
  // Only b.id goes into the row, b.nodeId does not: a server with id 42 and nodeId 7 reads back
  // with 42 for both.
  const ServerModelBase& b = base();
  std::optional<std::string> dns;
  if (b.remoteDns) dns = b.remoteDns->toStdString();
  return db::CachedServerConfigsCompanion::insert(
      protocol().toStdString(), b.address.toStdString(), b.port,
      ServerConfigObfuscation::obfuscate(b.authPayload.toStdString()), std::move(extra), b.id, dns,
      std::optional<std::string>(hostsJson(b.hosts)));
}

// The row's text is compared exactly, including case, with the protocolName constants, the same
// four texts that protocol() yields for toCompanion.
ServerModel toServerModel(const db::CachedServerConfig& row) {
  if (row.protocol == V2rayServer::protocolName) return toV2rayServer(row);
  if (row.protocol == ShadowsocksServer::protocolName) return toShadowsocksServer(row);
  if (row.protocol == WireguardServer::protocolName) return toWireguardServer(row);
  // Neither the secret nor the extra text is read here, so bad content in either cannot make an
  // unsupported row throw.
  if (row.protocol == UnsupportedProtocolServer::protocolName)
    return withBase<UnsupportedProtocolServer>(row, false);
  throw std::invalid_argument("Unknown protocol: " + row.protocol);
}

}  // namespace zorva
