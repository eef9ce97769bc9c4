// Walks the members of a record object: known names once each, unknown names
// skipped unseen. Returns the mask of seen members, or nullopt on a
// violation (not an object, a duplicate, or `on_member` refusing a value).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "json_value.h"

namespace leaf::api {

template <class F>
std::optional<std::uint32_t> read_members(const json::JsonValue& v,
                                          std::initializer_list<std::string_view> names, F&& on_member) {
  const json::JsonObject* obj = v.as_object();
  if (obj == nullptr) return std::nullopt;
  std::uint32_t seen = 0;
  for (const json::JsonMember& m : *obj) {
    std::string_view name = m.name.view();
    int index = 0;
    bool known = false;
    for (std::string_view n : names) {
      if (n == name) {
        known = true;
        break;
      }
      ++index;
    }
    if (!known) continue;
    std::uint32_t bit = 1u << index;
    if (seen & bit) return std::nullopt;
    seen |= bit;
    if (!on_member(index, m.value)) return std::nullopt;
  }
  return seen;
}

inline bool has_all(std::uint32_t seen, std::uint32_t required) { return (seen & required) == required; }

}  // namespace leaf::api
