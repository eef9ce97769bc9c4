/*
 * Builds the descriptors that map `nodes` and `cached_server_configs` to their C++ structs, and
 * routes the structs' text and JSON output through them. Each accessor creates its descriptor on
 * the first call and hands out the same object from then on. The `toString` and `toJson` members
 * pass themselves to that descriptor, so the column list is the one place where a table's fields
 * are spelled out. For cached configs there is also a factory that fills a change set for an
 * insert.
 */
#include "core/database/tables/node_table.h"

namespace zorva::db {

const TableDescriptor<Node, NodesCompanion>& nodesTable() {
  using R = Node;
  using C = NodesCompanion;
  // A function-local static is initialised once, on first use, and C++ makes concurrent first
  // calls wait for it. This also spares callers in other translation units from depending on the
  // order of global initialisers. The lambda must not call `nodesTable()` itself, even through
  // `Node::toString()`, because re-entering the initialisation is undefined behaviour.
  static const TableDescriptor<R, NodesCompanion> table = [] {
    // Each entry ties a column name and its camelCase field name to one member of the row and one
    // of the companion. The compiler can't catch a mix-up between members of equal type: `name`
    // and `city` are both strings, so swapping their pointers would still build.
    TableDescriptor<R, NodesCompanion> t(
        "nodes", "Node", "NodesCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("name", "name", &R::name, &C::name),
            column("city", "city", &R::city, &C::city),
            column("country_code", "countryCode", &R::countryCode, &C::countryCode),
            column("country_name", "countryName", &R::countryName, &C::countryName),
            column("subdivision", "subdivision", &R::subdivision, &C::subdivision),
            column("latitude", "latitude", &R::latitude, &C::latitude),
            column("longitude", "longitude", &R::longitude, &C::longitude),
            column("line_type", "lineType", &R::lineType, &C::lineType),
            column("color", "color", &R::color, &C::color),
            column("tags", "tags", &R::tags, &C::tags),
            column("user_available_score", "userAvailableScore", &R::userAvailableScore,
                   &C::userAvailableScore),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Node::toString() const { return nodesTable().toString(*this); }
// `ordered_json` keeps keys in the order they were inserted, where plain `nlohmann::json` would
// sort them.
nlohmann::ordered_json Node::toJson() const { return nodesTable().toJson(*this); }
std::string NodesCompanion::toString() const { return nodesTable().toString(*this); }

const TableDescriptor<CachedServerConfig, CachedServerConfigsCompanion>& cachedServerConfigsTable() {
  using R = CachedServerConfig;
  using C = CachedServerConfigsCompanion;
  static const TableDescriptor<R, CachedServerConfigsCompanion> table = [] {
    // This table has no `id` column, so the last argument names `node_id` instead. Only
    // `updated_at` carries a default.
    TableDescriptor<R, CachedServerConfigsCompanion> t(
        "cached_server_configs", "CachedServerConfig", "CachedServerConfigsCompanion",
        {
            column("node_id", "nodeId", &R::nodeId, &C::nodeId),
            column("protocol", "protocol", &R::protocol, &C::protocol),
            column("address", "address", &R::address, &C::address),
            column("port", "port", &R::port, &C::port),
            column("auth_payload_obfuscated", "authPayloadObfuscated", &R::authPayloadObfuscated,
                   &C::authPayloadObfuscated),
            column("extra_config_json", "extraConfigJson", &R::extraConfigJson, &C::extraConfigJson),
            column("remote_dns", "remoteDns", &R::remoteDns, &C::remoteDns),
            column("hosts_json", "hostsJson", &R::hostsJson, &C::hostsJson),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "node_id");
    return t;
  }();
  return table;
}

std::string CachedServerConfig::toString() const { return cachedServerConfigsTable().toString(*this); }
nlohmann::ordered_json CachedServerConfig::toJson() const { return cachedServerConfigsTable().toJson(*this); }
std::string CachedServerConfigsCompanion::toString() const {
  return cachedServerConfigsTable().toString(*this);
}

// Builds the change set from by-value arguments, which lets the strings be moved in rather than
// copied again. `protocol` and `address` are neighbours of the same type, so a swapped call would
// compile.
CachedServerConfigsCompanion CachedServerConfigsCompanion::insert(
    std::string protocol, std::string address, std::int64_t port, std::string authPayloadObfuscated,
    std::string extraConfigJson, Value<std::int64_t> nodeId, Value<std::optional<std::string>> remoteDns,
    Value<std::optional<std::string>> hostsJson, Value<QDateTime> updatedAt) {
  CachedServerConfigsCompanion c;
  // May still be absent here: `nodeId` is one of the defaulted arguments, so a caller that wants
  // the row tied to a given node has to pass it.
  c.nodeId = nodeId;
  c.protocol = std::move(protocol);
  c.address = std::move(address);
  c.port = port;
  c.authPayloadObfuscated = std::move(authPayloadObfuscated);
  c.extraConfigJson = std::move(extraConfigJson);
  c.remoteDns = std::move(remoteDns);
  c.hostsJson = std::move(hostsJson);
  c.updatedAt = std::move(updatedAt);
  return c;
}

}  // namespace zorva::db
