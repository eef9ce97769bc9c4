/*
 * Declares the row structs for rule groups and their rules, with one descriptor accessor each. A
 * rule refers to its group by number alone, so loading a `Rule` doesn't bring its `RuleGroup`
 * along.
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

// A row of `rule_groups`.
struct RuleGroup {
  std::int64_t id{};
  std::string name;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const RuleGroup&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

const TableDescriptor<RuleGroup, NoCompanion>& ruleGroupsTable();

// A row of `rules`.
struct Rule {
  std::int64_t id{};
  std::int64_t groupId{};
  std::string name;
  bool enabled{};
  std::int64_t outboundTag{};
  // This field and the seven after it are nullable text. Ports are text here as well, unlike the
  // integer `port` of `CachedServerConfig`, and a null must be told apart from an empty string.
  std::optional<std::string> domain;
  std::optional<std::string> ip;
  std::optional<std::string> port;
  std::optional<std::string> source;
  std::optional<std::string> sourcePort;
  std::optional<std::string> network;
  std::optional<std::string> protocol;
  std::optional<std::string> processName;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const Rule&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

const TableDescriptor<Rule, NoCompanion>& rulesTable();

}  // namespace zorva::db
