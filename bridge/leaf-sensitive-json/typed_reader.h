// Typed reading of tree values. Every mismatch is the schema error; callers
// turn a nullopt into Error::schema(). `held` marks a value that was kept as
// a generic value before its target was known (its numbers were converted
// then, so a lone "-0" is a float and no integer target takes it).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "json_value.h"

namespace leaf::json {

std::optional<std::uint64_t> read_u64(const JsonValue& v);
std::optional<std::uint32_t> read_u32(const JsonValue& v);
std::optional<std::int32_t> read_i32(const JsonValue& v, bool held);
std::optional<bool> read_bool(const JsonValue& v);
std::optional<std::string> read_text(const JsonValue& v);
// Index of the named value: a string equal to one of `names`, or an object
// with exactly one member so named whose value is null.
std::optional<int> read_enum(const JsonValue& v, std::initializer_list<std::string_view> names);

// The generic conversion of a held value fails only for numbers that
// overflow a 64-bit float; this checks the whole subtree.
bool held_value_converts(const JsonValue& v);

}  // namespace leaf::json
