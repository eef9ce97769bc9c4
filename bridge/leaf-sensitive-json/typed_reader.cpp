/*
 * Converts single nodes of a parsed JSON tree into C++ values, answering nullopt when the node has
 * the wrong type or its number does not fit. The integer readers work on the number's original
 * text through parse_digits, so no integer passes through a double. held_value_converts stands
 * apart: it walks a whole subtree and only judges whether its numbers are finite.
 */
#include "typed_reader.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace leaf::json {

namespace {

bool digits_only(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::uint64_t> parse_digits(std::string_view t) {
  if (!digits_only(t)) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : t) {
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying: at v = 1844674407370955161 a final digit 5 still
    // gives UINT64_MAX, while 6 is refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace

std::optional<std::uint64_t> read_u64(const JsonValue& v) {
  const JsonNumber* n = v.as_number();
  if (n == nullptr) return std::nullopt;
  return parse_digits(n->text);
}

std::optional<std::uint32_t> read_u32(const JsonValue& v) {
  auto x = read_u64(v);
  if (!x || *x > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*x);
}

std::optional<std::int32_t> read_i32(const JsonValue& v, bool held) {
  const JsonNumber* n = v.as_number();
  if (n == nullptr) return std::nullopt;
  std::string_view t = n->text;
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  auto mag = parse_digits(t);
  if (!mag) return std::nullopt;
  if (negative) {
    // A held "-0" counts as a float and is refused; read directly it gives 0.
    if (*mag == 0 && held) return std::nullopt;
    // The magnitude 2147483648 fits only with the minus sign; negating it in 64 bits keeps that
    // case from overflowing.
    if (*mag > 2147483648ull) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(*mag));
  }
  if (*mag > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(*mag);
}

std::optional<bool> read_bool(const JsonValue& v) {
  const bool* b = v.as_bool();
  if (b == nullptr) return std::nullopt;
  return *b;
}

std::optional<std::string> read_text(const JsonValue& v) {
  const JsonText* s = v.as_string();
  if (s == nullptr) return std::nullopt;
  return std::string(s->view());
}

std::optional<int> read_enum(const JsonValue& v, std::initializer_list<std::string_view> names) {
  std::string_view name;
  if (const JsonText* s = v.as_string()) {
    name = s->view();
  } else if (const JsonObject* o = v.as_object()) {
    if (o->size() != 1 || !(*o)[0].value.is_null()) return std::nullopt;
    name = (*o)[0].name.view();
  } else {
    return std::nullopt;
  }
  // The result is the position in `names`, so callers depend on the order in which they list them.
  int i = 0;
  for (std::string_view n : names) {
    if (n == name) return i;
    ++i;
  }
  return std::nullopt;
}

bool held_value_converts(const JsonValue& v) {
  if (const JsonNumber* n = v.as_number()) {
    std::string_view t = n->text;
    bool integral = t.find_first_of(".eE") == std::string_view::npos;
    if (integral) {
      std::string_view mag = t;
      if (!mag.empty() && mag[0] == '-') mag.remove_prefix(1);
      if (parse_digits(mag)) return true;
    }
    // strtod needs a terminated string, which a view into the input is not. It turns 1e400 into
    // infinity, which fails the check below.
    std::string copy(t);
    double d = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(d);
  }
  if (const JsonArray* a = v.as_array()) {
    for (const auto& e : *a) {
      if (!held_value_converts(e)) return false;
    }
  }
  if (const JsonObject* o = v.as_object()) {
    for (const auto& m : *o) {
      if (!held_value_converts(m.value)) return false;
    }
  }
  return true;
}

}  // namespace leaf::json
