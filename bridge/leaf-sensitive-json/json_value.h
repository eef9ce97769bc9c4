// Value tree of the bounded JSON reader. Numbers keep their text; strings
// without escapes borrow from the input, escaped ones are decoded into the
// tree's store (see json_store.h), as are the items of every container. A
// value is a few plain words: it is copied freely and owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

namespace leaf::json {

class JsonText {
 public:
  JsonText() = default;
  explicit JsonText(std::string_view borrowed) : data_(borrowed.data()), size_(borrowed.size()) {}
  // Text decoded from a string with escapes, held by the tree's store.
  static JsonText decoded(std::string_view text) {
    JsonText t(text);
    t.size_ |= kOwned;
    return t;
  }
  std::string_view view() const { return {data_, static_cast<std::size_t>(size_ & ~kOwned)}; }
  bool owned() const { return (size_ & kOwned) != 0; }

 private:
  // No text comes near 2^63 bytes: the top bit of the size marks decoded text.
  static constexpr std::uint64_t kOwned = std::uint64_t{1} << 63;
  const char* data_ = nullptr;
  std::uint64_t size_ = 0;
};

// Read-only run of the items of a container.
template <class T>
class JsonItems {
 public:
  JsonItems() = default;
  JsonItems(const T* data, std::size_t size) : data_(data), size_(size) {}
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

struct JsonValue;
struct JsonMember;

struct JsonNull {};
struct JsonNumber {
  std::string_view text;
};
using JsonArray = JsonItems<JsonValue>;
using JsonObject = JsonItems<JsonMember>;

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

// The store copies items as bytes and frees them without running anything.
static_assert(std::is_trivially_copyable_v<JsonValue> && std::is_trivially_destructible_v<JsonValue>);
static_assert(std::is_trivially_copyable_v<JsonMember> && std::is_trivially_destructible_v<JsonMember>);

}  // namespace leaf::json
