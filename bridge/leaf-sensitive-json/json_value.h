// Value tree of the bounded JSON reader. Numbers keep their text; strings
// without escapes borrow from the input, escaped ones own a wiped buffer.
#pragma once

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sensitive_text.h"

namespace leaf::json {

class JsonText {
 public:
  JsonText() = default;
  explicit JsonText(std::string_view borrowed) : view_(borrowed) {}
  // The view points into the owned buffer, which stays put when the text
  // moves, so every value of a tree is one word smaller.
  explicit JsonText(SensitiveText owned) : owned_(std::move(owned)), view_(owned_.view()) {}
  std::string_view view() const { return view_; }
  bool owned() const { return owned_.data() != nullptr; }
  const SensitiveText& owned_text() const { return owned_; }

 private:
  SensitiveText owned_;
  std::string_view view_;
};

struct JsonValue;
struct JsonMember;

struct JsonNull {};
struct JsonNumber {
  std::string_view text;
};
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<JsonMember>;

struct JsonValue {
  std::variant<JsonNull, bool, JsonNumber, JsonText, JsonArray, JsonObject> v;

  bool is_null() const { return std::holds_alternative<JsonNull>(v); }
  const bool* as_bool() const { return std::get_if<bool>(&v); }
  const JsonNumber* as_number() const { return std::get_if<JsonNumber>(&v); }
  const JsonText* as_string() const { return std::get_if<JsonText>(&v); }
  const JsonArray* as_array() const { return std::get_if<JsonArray>(&v); }
  const JsonObject* as_object() const { return std::get_if<JsonObject>(&v); }
};

struct JsonMember {
  JsonText name;
  JsonValue value;
};

}  // namespace leaf::json
