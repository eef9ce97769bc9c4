/*
 * Declares the row and change set structs for `nodes` and `cached_server_configs`, with one
 * descriptor accessor per table. Rows hold a value for every column, and companions record which
 * columns were given as well as their values. The structs are plain data: converting them to text
 * or JSON is left to the descriptors, which reach the fields through member pointers. Renaming or
 * retyping a field therefore also means changing its `column` entry.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `nodes`.
struct Node {
  // The `{}` matters on the numeric and enum fields: without it a default-constructed row would
  // hold indeterminate values. Strings and `QDateTime` initialise themselves.
  std::int64_t id{};
  std::string name;
  std::string city;
  std::string countryCode;
  std::string countryName;
  std::string subdivision;
  // Coordinates are kept as text, so any arithmetic on them needs parsing first.
  std::string latitude;
  std::string longitude;
  LineType lineType{};
  NodeStatusColor color{};
  std::string tags;
  std::int64_t userAvailableScore{};
  QDateTime createdAt;
  QDateTime updatedAt;

  // Compares the fields in declaration order, and a newly added field joins in by itself.
  // `QDateTime` equality is about the instant, so equal times expressed in different zones match.
  bool operator==(const Node&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `nodes`: one optional value per column.
struct NodesCompanion {
  Value<std::int64_t> id;
  Value<std::string> name;
  Value<std::string> city;
  Value<std::string> countryCode;
  Value<std::string> countryName;
  Value<std::string> subdivision;
  Value<std::string> latitude;
  Value<std::string> longitude;
  Value<LineType> lineType;
  Value<NodeStatusColor> color;
  Value<std::string> tags;
  Value<std::int64_t> userAvailableScore;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;

  bool operator==(const NodesCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Node, NodesCompanion>& nodesTable();

// A row of `cached_server_configs`.
struct CachedServerConfig {
  std::int64_t nodeId{};
  std::string protocol;
  std::string address;
  std::int64_t port{};
  std::string authPayloadObfuscated;
  std::string extraConfigJson;
  // `std::nullopt` stands for a null column and is distinct from an empty string; the same goes
  // for `hostsJson`.
  std::optional<std::string> remoteDns;
  std::optional<std::string> hostsJson;
  QDateTime updatedAt;

  bool operator==(const CachedServerConfig&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `cached_server_configs`: one optional value per column.
struct CachedServerConfigsCompanion {
  Value<std::int64_t> nodeId;
  Value<std::string> protocol;
  Value<std::string> address;
  Value<std::int64_t> port;
  Value<std::string> authPayloadObfuscated;
  Value<std::string> extraConfigJson;
  // Three states are possible: absent (column not mentioned), present with `std::nullopt` (set to
  // null), and present with a string. Passing `{}` to `insert` gives the first, not the second.
  Value<std::optional<std::string>> remoteDns;
  Value<std::optional<std::string>> hostsJson;
  Value<QDateTime> updatedAt;

  bool operator==(const CachedServerConfigsCompanion&) const = default;
  // The insert form: required values as plain arguments, the rest absent
  // unless given.
  static CachedServerConfigsCompanion insert(std::string protocol, std::string address, std::int64_t port,
                                             std::string authPayloadObfuscated, std::string extraConfigJson,
                                             Value<std::int64_t> nodeId = {},
                                             Value<std::optional<std::string>> remoteDns = {},
                                             Value<std::optional<std::string>> hostsJson = {},
                                             Value<QDateTime> updatedAt = {});
  std::string toString() const;
};

const TableDescriptor<CachedServerConfig, CachedServerConfigsCompanion>& cachedServerConfigsTable();

}  // namespace zorva::db
