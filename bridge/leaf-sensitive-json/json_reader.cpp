#include "json_reader.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace leaf::json {

namespace {

struct Failure {
  Error error;
};

class Parser {
 public:
  explicit Parser(std::string_view input) : in_(input) {}

  JsonValue parse_root() {
    skip_ws();
    JsonValue root = value(0);
    skip_ws();
    if (pos_ != in_.size()) fail(ErrorKind::Syntax, pos_);
    return root;
  }

 private:
  [[noreturn]] void fail(ErrorKind kind, std::size_t at) { throw Failure{Error{kind, at, {}}}; }

  bool at_end() const { return pos_ >= in_.size(); }
  unsigned char cur() const { return static_cast<unsigned char>(in_[pos_]); }

  void skip_ws() {
    while (!at_end()) {
      char c = in_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++pos_;
      } else {
        break;
      }
    }
  }

  void count_value() {
    if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, pos_);
    ++values_;
  }

  JsonValue value(std::size_t depth) {
    if (depth >= kMaxDepth) fail(ErrorKind::NestingLimit, pos_);
    count_value();
    if (at_end()) fail(ErrorKind::Syntax, in_.size());
    char c = in_[pos_];
    switch (c) {
      case '"':
        return JsonValue{string()};
      case '[':
        return array(depth);
      case '{':
        return object(depth);
      case 't':
        return literal("true", JsonValue{true});
      case 'f':
        return literal("false", JsonValue{false});
      case 'n':
        return literal("null", JsonValue{JsonNull{}});
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return JsonValue{number()};
        fail(ErrorKind::Syntax, pos_);
    }
  }

  JsonValue literal(std::string_view word, JsonValue v) {
    if (in_.substr(pos_, word.size()) != word) fail(ErrorKind::Syntax, pos_);
    pos_ += word.size();
    return v;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  bool digit_here() const { return !at_end() && is_digit(in_[pos_]); }

  JsonNumber number() {
    std::size_t start = pos_;
    if (in_[pos_] == '-') {
      ++pos_;
      if (!digit_here()) fail(ErrorKind::Syntax, pos_);
    }
    if (in_[pos_] == '0') {
      ++pos_;
      if (digit_here()) fail(ErrorKind::Syntax, pos_);
    } else {
      while (digit_here()) ++pos_;
    }
    if (!at_end() && in_[pos_] == '.') {
      ++pos_;
      if (!digit_here()) fail(ErrorKind::Syntax, pos_);
      while (digit_here()) ++pos_;
    }
    if (!at_end() && (in_[pos_] == 'e' || in_[pos_] == 'E')) {
      ++pos_;
      if (!at_end() && (in_[pos_] == '+' || in_[pos_] == '-')) ++pos_;
      if (!digit_here()) fail(ErrorKind::Syntax, pos_);
      while (digit_here()) ++pos_;
    }
    return JsonNumber{in_.substr(start, pos_ - start)};
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads four hex digits at pos_.
  unsigned unit() {
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      int h = hex_value(in_[pos_]);
      if (h < 0) fail(ErrorKind::Syntax, pos_);
      u = u * 16 + static_cast<unsigned>(h);
      ++pos_;
    }
    return u;
  }

  void put(SensitiveText& out, std::string_view bytes) {
    if (!out.append(bytes)) fail(ErrorKind::Allocation, pos_);
  }

  void put_code_point(SensitiveText& out, unsigned cp) {
    char buf[4];
    std::size_t n;
    if (cp < 0x80) {
      buf[0] = static_cast<char>(cp);
      n = 1;
    } else if (cp < 0x800) {
      buf[0] = static_cast<char>(0xC0 | (cp >> 6));
      buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
      n = 2;
    } else if (cp < 0x10000) {
      buf[0] = static_cast<char>(0xE0 | (cp >> 12));
      buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
      n = 3;
    } else {
      buf[0] = static_cast<char>(0xF0 | (cp >> 18));
      buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
      n = 4;
    }
    put(out, std::string_view(buf, n));
  }

  JsonText string() {
    ++pos_;  // opening quote
    std::size_t run = pos_;
    std::optional<SensitiveText> owned;
    while (true) {
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      unsigned char c = cur();
      if (c == '"') {
        std::string_view tail = in_.substr(run, pos_ - run);
        ++pos_;
        if (!owned) return JsonText(tail);
        put(*owned, tail);
        return JsonText(std::move(*owned));
      }
      if (c < 0x20) fail(ErrorKind::Syntax, pos_);
      if (c != '\\') {
        ++pos_;
        continue;
      }
      if (!owned) owned.emplace();
      put(*owned, in_.substr(run, pos_ - run));
      ++pos_;  // backslash
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      char e = in_[pos_];
      ++pos_;
      switch (e) {
        case '"':
          put(*owned, "\"");
          break;
        case '\\':
          put(*owned, "\\");
          break;
        case '/':
          put(*owned, "/");
          break;
        case 'b':
          put(*owned, "\b");
          break;
        case 'f':
          put(*owned, "\f");
          break;
        case 'n':
          put(*owned, "\n");
          break;
        case 'r':
          put(*owned, "\r");
          break;
        case 't':
          put(*owned, "\t");
          break;
        case 'u': {
          unsigned first = unit();
          unsigned cp = first;
          if (first >= 0xD800 && first <= 0xDBFF) {
            if (at_end() || in_[pos_] != '\\') fail(ErrorKind::Syntax, pos_);
            ++pos_;
            if (at_end() || in_[pos_] != 'u') fail(ErrorKind::Syntax, pos_);
            ++pos_;
            unsigned second = unit();
            if (second < 0xDC00 || second > 0xDFFF) fail(ErrorKind::Syntax, pos_);
            cp = 0x10000 + (first - 0xD800) * 1024 + (second - 0xDC00);
          } else if (first >= 0xDC00 && first <= 0xDFFF) {
            fail(ErrorKind::Syntax, pos_);
          }
          put_code_point(*owned, cp);
          break;
        }
        default:
          fail(ErrorKind::Syntax, pos_);
      }
      run = pos_;
    }
  }

  JsonValue array(std::size_t depth) {
    ++pos_;
    JsonArray items;
    items.reserve(4);
    skip_ws();
    if (!at_end() && in_[pos_] == ']') {
      ++pos_;
      return JsonValue{std::move(items)};
    }
    while (true) {
      items.push_back(value(depth + 1));
      skip_ws();
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      char c = in_[pos_];
      if (c == ',') {
        ++pos_;
        skip_ws();
        continue;
      }
      if (c == ']') {
        ++pos_;
        return JsonValue{std::move(items)};
      }
      fail(ErrorKind::Syntax, pos_);
    }
  }

  JsonValue object(std::size_t depth) {
    ++pos_;
    JsonObject members;
    members.reserve(4);
    skip_ws();
    if (!at_end() && in_[pos_] == '}') {
      ++pos_;
      return JsonValue{std::move(members)};
    }
    while (true) {
      if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, pos_);
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      if (in_[pos_] != '"') fail(ErrorKind::Syntax, pos_);
      JsonText name = string();
      skip_ws();
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      if (in_[pos_] != ':') fail(ErrorKind::Syntax, pos_);
      ++pos_;
      skip_ws();
      JsonValue v = value(depth + 1);
      members.push_back(JsonMember{std::move(name), std::move(v)});
      skip_ws();
      if (at_end()) fail(ErrorKind::Syntax, in_.size());
      char c = in_[pos_];
      if (c == ',') {
        ++pos_;
        skip_ws();
        continue;
      }
      if (c == '}') {
        ++pos_;
        return JsonValue{std::move(members)};
      }
      fail(ErrorKind::Syntax, pos_);
    }
  }

 public:
  std::size_t pos_ = 0;

 private:
  std::string_view in_;
  std::size_t values_ = 0;
};

}  // namespace

ParseResult parse_sensitive_json(std::string_view input) {
  Parser parser(input);
  try {
    return ParseResult{parser.parse_root()};
  } catch (const Failure& f) {
    return ParseResult{f.error};
  } catch (const std::bad_alloc&) {
    return ParseResult{Error{ErrorKind::Allocation, parser.pos_, {}}};
  } catch (const std::length_error&) {
    return ParseResult{Error{ErrorKind::Allocation, parser.pos_, {}}};
  }
}

std::size_t find_invalid_utf8(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + len > n) return i;
    if (b[i + 1] < lo || b[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

}  // namespace leaf::json
