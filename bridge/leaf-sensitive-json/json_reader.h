// Strict JSON reader with hard limits on depth and value count. The tree
// borrows from `input`, which must outlive it, and lives in the result's
// store: it is read through the result and dies with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "json_error.h"
#include "json_store.h"
#include "json_value.h"

namespace leaf::json {

inline constexpr std::size_t kMaxDepth = 128;
inline constexpr std::size_t kMaxValues = 65536;

struct ParseResult {
  std::variant<JsonValue, Error> outcome;
  JsonStore store;
  bool ok() const { return std::holds_alternative<JsonValue>(outcome); }
  JsonValue& value() { return std::get<JsonValue>(outcome); }
  const Error& error() const { return std::get<Error>(outcome); }
};

// `input` must already be valid UTF-8.
ParseResult parse_sensitive_json(std::string_view input);
// A temporary string would die before the tree that borrows from it.
template <class S>
requires std::is_same_v<S, std::string> ParseResult parse_sensitive_json(S&& input)
= delete;

// Index of the first byte that is not part of a valid UTF-8 sequence, or
// npos when the whole text is valid.
std::size_t find_invalid_utf8(std::string_view bytes);

}  // namespace leaf::json
