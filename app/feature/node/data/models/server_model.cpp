/*
 * Compares, hashes and prints the server kinds held in one variant. baseEquals and baseHash handle
 * fields the kinds share, and a kind adds its own to them; ServerModel finds the kind with
 * std::visit and passes the hash call on. Its toString instead builds the whole text here, shared
 * fields first and the kind's own after them.
 */
#include "feature/node/data/models/server_model.h"

#include <QHash>
#include <QStringList>

namespace zorva {

namespace {

std::size_t hashOf(const QString& s) { return qHash(s); }
std::size_t hashOf(const std::optional<QString>& s) { return s ? qHash(*s) : 0x5bd1e995U; }

QString optionalText(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }

}  // namespace

// remoteDns and hosts are not compared, so they make no difference here; baseHash covers the same
// six fields.
bool ServerModelBase::baseEquals(const ServerModelBase& o) const {
  return id == o.id && nodeId == o.nodeId && name == o.name && address == o.address && port == o.port &&
         authPayload == o.authPayload;
}

// XOR ignores order, so id 3 with nodeId 5 hashes like id 5 with nodeId 3. That costs a collision
// but no wrong answer, as baseEquals tells them apart.
std::size_t ServerModelBase::baseHash() const {
  return std::hash<std::int64_t>{}(id) ^ std::hash<std::int64_t>{}(nodeId) ^ hashOf(name) ^ hashOf(address) ^
         std::hash<std::int64_t>{}(port) ^ hashOf(authPayload);
}

std::size_t ShadowsocksServer::hashCode() const {
  return baseHash() ^ qHash(QLatin1String(protocolName)) ^
         std::hash<int>{}(static_cast<int>(encryption) + 17);
}

// An unset optional differs from one that is set but empty. A field dropped here must leave
// hashCode as well, or equal servers could hash apart.
bool V2rayServer::operator==(const V2rayServer& o) const {
  return baseEquals(o) && encryption == o.encryption && flow == o.flow && transport == o.transport &&
         host == o.host && path == o.path && grpcMode == o.grpcMode && tls == o.tls &&
         serverName == o.serverName && fingerprint == o.fingerprint && publicKey == o.publicKey &&
         shortId == o.shortId && allowInsecure == o.allowInsecure;
}

std::size_t V2rayServer::hashCode() const {
  return baseHash() ^ qHash(QLatin1String(protocolName)) ^ hashOf(encryption) ^ hashOf(flow) ^
         hashOf(transport) ^ hashOf(host) ^ hashOf(path) ^ hashOf(grpcMode) ^ hashOf(tls) ^
         hashOf(serverName) ^ hashOf(fingerprint) ^ hashOf(publicKey) ^ hashOf(shortId) ^
         (allowInsecure ? 0x2545F491U : 0x9E3779B9U);
}

const ServerModelBase& ServerModel::base() const {
  // The return type is spelled out because visit needs one result type for all alternatives, and a
  // reference avoids a copy. It points into variant_, so it must not outlive this object.
  return std::visit([](const auto& s) -> const ServerModelBase& { return s; }, variant_);
}

QString ServerModel::protocol() const {
  return std::visit(
      [](const auto& s) { return QString::fromLatin1(std::decay_t<decltype(s)>::protocolName); }, variant_);
}

std::size_t ServerModel::hashCode() const {
  return std::visit([](const auto& s) { return s.hashCode(); }, variant_);
}

QString ServerModel::toString() const {
  const ServerModelBase& b = base();
  // Stays empty for a kind without a branch below. authPayload is not printed for any kind, though
  // it counts in comparison and hash.
  QString own;
  if (const auto* ss = as<ShadowsocksServer>()) {
    own = QStringLiteral(", encryption: %1").arg(enumText(ss->encryption));
  } else if (const auto* v = as<V2rayServer>()) {
    own = QStringLiteral(
              ", encryption: %1, flow: %2, transport: %3, host: %4, path: %5, grpcMode: %6, tls: %7, "
              "serverName: %8, fingerprint: %9")
              .arg(v->encryption, optionalText(v->flow), v->transport, optionalText(v->host),
                   optionalText(v->path), optionalText(v->grpcMode), v->tls, optionalText(v->serverName),
                   optionalText(v->fingerprint)) +
          QStringLiteral(", publicKey: %1, shortId: %2, allowInsecure: %3")
              .arg(optionalText(v->publicKey), optionalText(v->shortId),
                   v->allowInsecure ? QStringLiteral("true") : QStringLiteral("false"));
  } else if (const auto* w = as<WireguardServer>()) {
    own = QStringLiteral(
              ", system: %1, interfaceName: %2, interfaceAddress: %3, mtu: %4, peerEndpoint: %5, "
              "peerPublicKey: %6, peerAllowedIps: [%7], persistentKeepalive: %8, dns: %9")
              .arg(w->system ? QStringLiteral("true") : QStringLiteral("false"), w->interfaceName,
                   w->interfaceAddress, QString::number(w->mtu), w->peerEndpoint, w->peerPublicKey,
                   w->peerAllowedIps.join(", "), QString::number(w->persistentKeepalive),
                   w->dns ? "[" + w->dns->join(", ") + "]" : QStringLiteral("null"));
  }
  const char* typeName = std::visit(
      [](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, ShadowsocksServer>) return "ShadowsocksServer";
        if constexpr (std::is_same_v<T, V2rayServer>) return "V2rayServer";
        if constexpr (std::is_same_v<T, WireguardServer>) return "WireguardServer";
        // Reached by an alternative without a test above, so a new kind prints under this name
        // until it gets its own.
        return "UnsupportedProtocolServer";
      },
      variant_);
  QStringList hostTexts;
  for (const HostInfoDto& h : b.hosts) hostTexts << h.toString();
  // own starts with a comma and is joined on after the places are filled, so a percent sign in its
  // values is not taken for a place here, and an empty own leaves just the closing bracket.
  return QStringLiteral(
             "%1(id: %2, nodeId: %3, protocol: %4, name: %5, address: %6, port: %7, remoteDns: %8, "
             "hosts: [%9]")
             .arg(QLatin1String(typeName), QString::number(b.id), QString::number(b.nodeId), protocol(),
                  b.name, b.address, QString::number(b.port), optionalText(b.remoteDns),
                  hostTexts.join(", ")) +
         own + ")";
}

}  // namespace zorva
