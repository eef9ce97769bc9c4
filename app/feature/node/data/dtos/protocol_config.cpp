/*
 * Sorts a JSON object into one of four protocol shapes by the keys it holds, and turns the result
 * back into JSON or text. fromJson fills the typed shapes through the json_reading helpers and
 * hands the rest to keptWhole, which stores the object itself. toJson and toString ask for the
 * typed shapes one after another and treat the unsupported one as what is left. flatView builds on
 * toJson.
 */
#include "feature/node/data/dtos/protocol_config.h"

#include "feature/node/data/dtos/json_reading.h"
#include "feature/node/data/models/shadowsocks_cipher.h"

namespace zorva {

namespace {

namespace jr = json_reading;
using Json = nlohmann::ordered_json;

Json textList(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

// An empty secret prints as empty, so the text still shows that it was missing; any other prints
// as the same three stars, which hides its length too.
QString masked(const QString& secret) { return secret.isEmpty() ? QString() : QStringLiteral("***"); }

// Kept whole, but its server still takes an address from these.
ProtocolConfig keptWhole(const nlohmann::json& json) {
  // The returned text is dropped: the call is made for its length check, which throws. A value
  // that is not a string is passed over and stays in raw as it came.
  for (const char* key : {"host", "peerEndpoint"})
    if (jr::member(json, key).is_string()) jr::requiredId(json, key);
  return UnsupportedProtocolConfig{json};
}

}  // namespace

ProtocolConfig ProtocolConfig::fromJson(const nlohmann::json& json) {
  jr::requireObject(json, "ProtocolConfig");
  if (json.contains("encryption")) {
    const auto method = shadowsocksEncryptionFromCipher(jr::requiredId(json, "encryption"));
    ShadowsocksConfig c;
    c.host = jr::requiredId(json, "host");
    c.password = jr::requiredId(json, "password");
    c.port = jr::requiredWholeInt(json, "port");
    c.transportation = jr::requiredIdList(json, "transportation");
    // Tested after the other fields are read, so an object with an unknown method still throws
    // when, say, its host is missing, and is kept whole only when they all read well.
    if (!method) return keptWhole(json);
    c.encryption = *method;
    return c;
  }
  if (json.contains("peerEndpoint")) {
    WireguardConfig c;
    c.system = jr::requiredBool(json, "system");
    c.name = jr::requiredId(json, "name");
    c.privateKey = jr::requiredId(json, "privateKey");
    c.address = jr::requiredId(json, "address");
    c.mtu = jr::requiredInt(json, "mtu");
    c.peerEndpoint = jr::requiredId(json, "peerEndpoint");
    c.peerPublicKey = jr::requiredId(json, "peerPublicKey");
    c.peerAllowedIps = jr::requiredIdList(json, "peerAllowedIps");
    c.persistentKeepalive = jr::requiredInt(json, "persistentKeepalive");
    c.dns = jr::optionalIdList(json, "dns");
    c.presharedKey = jr::optionalId(json, "presharedKey");
    return c;
  }
  // Whole key names are matched, so WireGuard's peerPublicKey does not lead here.
  if (json.contains("publicKey")) {
    VlessRealityVisionConfig c;
    // Lowered on reading, so "Chrome" and "chrome" give equal configurations and toJson writes
    // "chrome" for both.
    c.fingerPrint = jr::requiredId(json, "fingerPrint").toLower();
    c.host = jr::requiredId(json, "host");
    c.id = jr::requiredId(json, "id");
    c.port = jr::requiredWholeInt(json, "port");
    c.publicKey = jr::requiredId(json, "publicKey");
    c.shortId = jr::requiredId(json, "shortId");
    c.sni = jr::requiredId(json, "sni");
    return c;
  }
  return keptWhole(json);
}

nlohmann::ordered_json ProtocolConfig::toJson() const {
  if (const auto* s = as<ShadowsocksConfig>()) {
    return {{"encryption", shadowsocksCipherName(s->encryption).toStdString()},
            {"host", s->host.toStdString()},
            {"password", s->password.toStdString()},
            {"port", s->port},
            {"transportation", textList(s->transportation)}};
  }
  if (const auto* w = as<WireguardConfig>()) {
    Json out = {{"system", w->system},
                {"name", w->name.toStdString()},
                {"privateKey", w->privateKey.toStdString()},
                {"address", w->address.toStdString()},
                {"mtu", w->mtu},
                {"peerEndpoint", w->peerEndpoint.toStdString()},
                {"peerPublicKey", w->peerPublicKey.toStdString()},
                {"peerAllowedIps", textList(w->peerAllowedIps)},
                {"persistentKeepalive", w->persistentKeepalive}};
    // An unset optional leaves its key out, while a list that is set but empty is written as [].
    if (w->dns) out["dns"] = textList(*w->dns);
    if (w->presharedKey) out["presharedKey"] = w->presharedKey->toStdString();
    return out;
  }
  if (const auto* v = as<VlessRealityVisionConfig>()) {
    return {{"fingerPrint", v->fingerPrint.toStdString()},
            {"host", v->host.toStdString()},
            {"id", v->id.toStdString()},
            {"port", v->port},
            {"publicKey", v->publicKey.toStdString()},
            {"shortId", v->shortId.toStdString()},
            {"sni", v->sni.toStdString()}};
  }
  // The tests above leave this as the only shape, so the pointer is not null; a further
  // alternative in Variant needs its own branch before this line. raw keeps its keys sorted, so
  // they come out in that order, not as received.
  return Json(as<UnsupportedProtocolConfig>()->raw);
}

nlohmann::json ProtocolConfig::flatView() const {
  if (const auto* u = as<UnsupportedProtocolConfig>()) return u->raw;
  // flat is a plain json that sorts its keys, so the order toJson gives them is lost here.
  nlohmann::json flat = toJson();
  if (const auto* s = as<ShadowsocksConfig>()) flat["encryption"] = enumName(s->encryption).toStdString();
  return flat;
}

QString ProtocolConfig::toString() const {
  if (const auto* s = as<ShadowsocksConfig>()) {
    return QStringLiteral(
               "ProtocolConfig.shadowsocks(encryption: %1, host: %2, password: %3, port: %4, transportation: "
               "[%5])")
        .arg(enumText(s->encryption), s->host, masked(s->password), QString::number(s->port),
             s->transportation.join(", "));
  }
  if (const auto* w = as<WireguardConfig>()) {
    // An unset pre-shared key prints as null, an empty one as nothing and a filled one as stars,
    // so the three cases stay apart.
    return QStringLiteral(
               "ProtocolConfig.wireguard(system: %1, name: %2, privateKey: %3, address: %4, mtu: %5, "
               "peerEndpoint: %6, peerPublicKey: %7, peerAllowedIps: [%8], persistentKeepalive: %9, ")
               .arg(w->system ? "true" : "false", w->name, masked(w->privateKey), w->address,
                    QString::number(w->mtu), w->peerEndpoint, w->peerPublicKey, w->peerAllowedIps.join(", "),
                    QString::number(w->persistentKeepalive)) +
           QStringLiteral("dns: %1, presharedKey: %2)")
               .arg(w->dns ? "[" + w->dns->join(", ") + "]" : QStringLiteral("null"),
                    w->presharedKey ? masked(*w->presharedKey) : QStringLiteral("null"));
  }
  if (const auto* v = as<VlessRealityVisionConfig>()) {
    return QStringLiteral(
               "ProtocolConfig.vless(fingerPrint: %1, host: %2, id: %3, port: %4, publicKey: %5, shortId: "
               "%6, "
               "sni: %7)")
        .arg(v->fingerPrint, v->host, masked(v->id), QString::number(v->port), v->publicKey, v->shortId,
             v->sni);
  }
  // Only the key names are printed, since nothing tells which values of an unknown shape are
  // secret.
  QStringList keys;
  for (auto it = as<UnsupportedProtocolConfig>()->raw.begin();
       it != as<UnsupportedProtocolConfig>()->raw.end(); ++it)
    keys << QString::fromStdString(it.key());
  return QStringLiteral("ProtocolConfig.unsupported(raw: {%1})").arg(keys.join(", "));
}

}  // namespace zorva
