/*
 * Describes `rule_groups` and `rules`, the second of which points at the first. Both descriptors
 * use `NoCompanion`, so their columns bind row members only and there is no change set type for
 * either table. Text and JSON output of the rows goes through the same descriptors.
 */
#include "core/database/tables/rule_table.h"

namespace zorva::db {

const TableDescriptor<RuleGroup, NoCompanion>& ruleGroupsTable() {
  using R = RuleGroup;
  static const TableDescriptor<R, NoCompanion> table = [] {
    // With no companion to bind, each `column` call takes a single member pointer.
    TableDescriptor<R, NoCompanion> t(
        "rule_groups", "RuleGroup", "",
        {
            column("id", "id", &R::id),
            column("name", "name", &R::name),
            column("created_at", "createdAt", &R::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string RuleGroup::toString() const { return ruleGroupsTable().toString(*this); }
nlohmann::ordered_json RuleGroup::toJson() const { return ruleGroupsTable().toJson(*this); }

const TableDescriptor<Rule, NoCompanion>& rulesTable() {
  using R = Rule;
  static const TableDescriptor<R, NoCompanion> table = [] {
    // The constraint text on `group_id` links each rule to its group and spells out `NOT NULL`
    // itself. Deleting group 3 also deletes the rules whose `group_id` is 3, provided foreign key
    // enforcement is switched on for the connection, as SQLite requires. Renaming `rule_groups` or
    // its `id` means editing this string too, since the compiler doesn't check it.
    TableDescriptor<R, NoCompanion> t(
        "rules", "Rule", "",
        {
            column("id", "id", &R::id),
            column("group_id", "groupId", &R::groupId,
                   constraintText("REFERENCES rule_groups(id) ON DELETE CASCADE NOT NULL")),
            column("name", "name", &R::name),
            column("enabled", "enabled", &R::enabled),
            column("outbound_tag", "outboundTag", &R::outboundTag),
            column("domain", "domain", &R::domain),
            column("ip", "ip", &R::ip),
            column("port", "port", &R::port),
            column("source", "source", &R::source),
            column("source_port", "sourcePort", &R::sourcePort),
            column("network", "network", &R::network),
            column("protocol", "protocol", &R::protocol),
            column("process_name", "processName", &R::processName),
            column("created_at", "createdAt", &R::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Rule::toString() const { return rulesTable().toString(*this); }
nlohmann::ordered_json Rule::toJson() const { return rulesTable().toJson(*this); }

}  // namespace zorva::db
