/*
 * Reads one page of a backend list from JSON into a typed value that can be compared, hashed and
 * printed. fromJson() checks the outer shape, hands each element to the caller's item reader and
 * takes the other fields through the private helpers; the first bad field or item throws, so no
 * half-filled page gets out. Equality, hash and text each list the fields by hand, so a new field
 * has to be added to all of them and to fromJson().
 */
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace zorva {

// The generic answer of every paged backend list. Only read, never written.
template <typename T>
class PageDto {
 public:
  using ItemReader = std::function<T(const nlohmann::json&)>;

  // The reference points into this page and is valid only as long as the page is.
  const std::vector<T>& content() const { return content_; }
  // These defaults show only on a page made without fromJson(), which overwrites each required
  // field or throws.
  bool hasNext = false;
  bool hasPrevious = false;
  int page = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  // From here on the keys may be missing or null, and both leave the field empty. A value of the
  // wrong type still throws.
  std::optional<int> unreadCount;
  std::optional<bool> empty;
  std::optional<bool> first;
  std::optional<bool> last;
  std::optional<int> number;
  std::optional<int> numberOfElements;

  // Throws std::invalid_argument for a missing required key or a wrong type.
  static PageDto fromJson(const nlohmann::json& json, const ItemReader& readItem) {
    if (!json.is_object()) throw std::invalid_argument("page: not a JSON object");
    PageDto p;
    const auto& content = required(json, "content");
    if (!content.is_array()) throw std::invalid_argument("page: content is not a list");
    // The reader gets each element as it is, a null included, and whatever it throws ends the
    // whole page. objectReader() wraps a reader that expects objects.
    for (const auto& item : content) p.content_.push_back(readItem(item));
    p.hasNext = boolOf(required(json, "hasNext"), "hasNext");
    p.hasPrevious = boolOf(required(json, "hasPrevious"), "hasPrevious");
    p.page = intOf(required(json, "page"), "page");
    p.size = intOf(required(json, "size"), "size");
    p.totalElements = intOf(required(json, "totalElements"), "totalElements");
    p.totalPages = intOf(required(json, "totalPages"), "totalPages");
    p.unreadCount = optionalInt(json, "unreadCount");
    p.empty = optionalBool(json, "empty");
    p.first = optionalBool(json, "first");
    p.last = optionalBool(json, "last");
    p.number = optionalInt(json, "number");
    p.numberOfElements = optionalInt(json, "numberOfElements");
    return p;
  }

  // An empty optional differs from a present 0 or false, so a page without unreadCount is not
  // equal to one that reports 0.
  bool operator==(const PageDto& o) const {
    return content_ == o.content_ && hasNext == o.hasNext && hasPrevious == o.hasPrevious && page == o.page &&
           size == o.size && totalElements == o.totalElements && totalPages == o.totalPages &&
           unreadCount == o.unreadCount && empty == o.empty && first == o.first && last == o.last &&
           number == o.number && numberOfElements == o.numberOfElements;
  }

  // Over every field the equality compares: the items in order, then the rest.
  friend size_t qHash(const PageDto& p, size_t seed = 0) {
    // An absent value adds 0, while a present one is hashed with seed 1, so a present 0 or false
    // is not passed on as that bare 0.
    auto opt = [](const auto& v) -> size_t { return v ? qHashMulti(1, *v) : 0; };
    // The hash of the items becomes the seed for the remaining fields, and qHashRange depends on
    // order, so the same items in another order normally hash differently.
    seed = qHashRange(p.content_.begin(), p.content_.end(), seed);
    return qHashMulti(seed, p.hasNext, p.hasPrevious, p.page, p.size, p.totalElements, p.totalPages,
                      opt(p.unreadCount), opt(p.empty), opt(p.first), opt(p.last), opt(p.number),
                      opt(p.numberOfElements));
  }

  // "PageDto<Item>(content: [...], hasNext: ..., ...)"; items print with toString().
  QString toString(const QString& itemTypeName) const {
    QStringList items;
    for (const auto& i : content_) items << i.toString();
    // QVariant prints an int in decimal and a bool as true or false, so one lambda serves both
    // kinds of optional.
    auto opt = [](const auto& v) { return v ? QVariant(*v).toString() : QStringLiteral("null"); };
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    return "PageDto<" + itemTypeName + ">(content: [" + items.join(", ") + "], hasNext: " + b(hasNext) +
           ", hasPrevious: " + b(hasPrevious) + ", page: " + QString::number(page) +
           ", size: " + QString::number(size) + ", totalElements: " + QString::number(totalElements) +
           ", totalPages: " + QString::number(totalPages) + ", unreadCount: " + opt(unreadCount) +
           ", empty: " + opt(empty) + ", first: " + opt(first) + ", last: " + opt(last) +
           ", number: " + opt(number) + ", numberOfElements: " + opt(numberOfElements) + ")";
  }

  // Items must be JSON objects, then the item's own reader runs.
  static ItemReader objectReader(std::function<T(const nlohmann::json&)> read) {
    // The reader is captured by value, so the returned function can outlive the argument it was
    // made from.
    return [read](const nlohmann::json& j) {
      if (!j.is_object()) throw std::invalid_argument("page item is not a JSON object");
      return read(j);
    };
  }

 private:
  // Treats null like a missing key. The reference points into the JSON, which must outlive its
  // use.
  static const nlohmann::json& required(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) throw std::invalid_argument(std::string("page: missing ") + key);
    return *it;
  }
  // Numbers in quotes and booleans are refused, not converted.
  static int intOf(const nlohmann::json& v, const char* key) {
    if (!v.is_number()) throw std::invalid_argument(std::string("page: ") + key + " is not a number");
    // A fraction truncates toward zero; a number no int holds (converting
    // one would be undefined) is the wrong type.
    const double d = std::trunc(v.get<double>());
    // For example 2.9 gives 2, -2.9 gives -2 and 3000000000 throws. The condition is written as a
    // negated range because each comparison with NaN is false, so NaN is refused too.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
      throw std::invalid_argument(std::string("page: ") + key + " is out of the int range");
    return static_cast<int>(d);
  }
  // No conversion takes place: 0, 1 or the text "true" throws.
  static bool boolOf(const nlohmann::json& v, const char* key) {
    if (!v.is_boolean()) throw std::invalid_argument(std::string("page: ") + key + " is not a bool");
    return v.get<bool>();
  }
  static std::optional<int> optionalInt(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return intOf(*it, key);
  }
  // Same rule as optionalInt: null means absent, but any other value has to be a boolean.
  static std::optional<bool> optionalBool(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return boolOf(*it, key);
  }

  // Filled only in fromJson(); outside code sees it through the const content().
  std::vector<T> content_;
};

}  // namespace zorva
