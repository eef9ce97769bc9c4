#include "json_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace leaf::json {

namespace {

struct Failure {
  Error error;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// High bit set in every byte of `w` that is below `n` (n <= 128). Bytes above
// the lowest hit may be flagged falsely; the lowest hit is exact.
constexpr std::uint64_t bytes_below(std::uint64_t w, unsigned char n) {
  return (w - kOnes * n) & ~w & kHighs;
}
constexpr std::uint64_t bytes_equal(std::uint64_t w, unsigned char c) {
  return bytes_below(w ^ (kOnes * c), 1);
}

// First byte in [p, end) that cannot be copied as is into a string: a
// quotation mark, a backslash or a control byte. Sixteen bytes per step where
// SSE2 is there (every x86-64), eight elsewhere.
inline const char* skip_plain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned c <= 0x1F exactly when min(c, 0x1F) == c.
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, last_control), chunk);
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t hit = bytes_equal(w, '"') | bytes_equal(w, '\\') | bytes_below(w, 0x20);
      if (hit != 0) return p + std::countr_zero(hit) / 8;
      p += 8;
    }
  }
  while (p < end) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) break;
    ++p;
  }
  return p;
}

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads straight from the input and builds each value in the slot its
// container already holds for it, so no value is moved after it is built.
class Parser {
 public:
  explicit Parser(std::string_view input)
      : begin_(input.data()), end_(input.data() + input.size()), p_(input.data()) {}

  void parse_root(JsonValue& root) {
    skip_ws();
    value(root, 0);
    skip_ws();
    if (p_ != end_) fail(ErrorKind::Syntax, p_);
  }

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  [[noreturn]] void fail(ErrorKind kind, const char* at) {
    throw Failure{Error{kind, static_cast<std::size_t>(at - begin_), {}}};
  }
  [[noreturn]] void fail_at_end() { fail(ErrorKind::Syntax, end_); }

  void skip_ws() {
    // Machine-written messages rarely have any: one test decides.
    if (p_ != end_ && static_cast<unsigned char>(*p_) > ' ') return;
    while (p_ != end_ && is_ws(*p_)) ++p_;
  }

  void value(JsonValue& out, std::size_t depth) {
    if (depth >= kMaxDepth) fail(ErrorKind::NestingLimit, p_);
    if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, p_);
    ++values_;
    if (p_ == end_) fail_at_end();
    switch (*p_) {
      case '"':
        string(out.v.emplace<JsonText>());
        return;
      case '[':
        array(out.v.emplace<JsonArray>(), depth);
        return;
      case '{':
        object(out.v.emplace<JsonObject>(), depth);
        return;
      case 't':
        literal("true");
        out.v = true;
        return;
      case 'f':
        literal("false");
        out.v = false;
        return;
      case 'n':
        literal("null");
        return;
      default:
        if (*p_ == '-' || is_digit(*p_)) {
          out.v = number();
          return;
        }
        fail(ErrorKind::Syntax, p_);
    }
  }

  void literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
      fail(ErrorKind::Syntax, p_);
    }
    p_ += word.size();
  }

  bool digit_here() const { return p_ != end_ && is_digit(*p_); }
  bool byte_here(char c) const { return p_ != end_ && *p_ == c; }
  void skip_digits() {
    while (digit_here()) ++p_;
  }

  JsonNumber number() {
    const char* start = p_;
    if (*p_ == '-') {
      ++p_;
      if (!digit_here()) fail(ErrorKind::Syntax, p_);
    }
    if (*p_ == '0') {
      ++p_;
      if (digit_here()) fail(ErrorKind::Syntax, p_);
    } else {
      skip_digits();
    }
    if (byte_here('.')) {
      ++p_;
      if (!digit_here()) fail(ErrorKind::Syntax, p_);
      skip_digits();
    }
    if (byte_here('e') || byte_here('E')) {
      ++p_;
      if (byte_here('+') || byte_here('-')) ++p_;
      if (!digit_here()) fail(ErrorKind::Syntax, p_);
      skip_digits();
    }
    return JsonNumber{std::string_view(start, static_cast<std::size_t>(p_ - start))};
  }

  // Reads four hex digits at p_.
  unsigned unit() {
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ == end_) fail_at_end();
      int h = hex_value(*p_);
      if (h < 0) fail(ErrorKind::Syntax, p_);
      u = u * 16 + static_cast<unsigned>(h);
      ++p_;
    }
    return u;
  }

  void put(SensitiveText& out, const char* from, const char* to) {
    if (!out.append(std::string_view(from, static_cast<std::size_t>(to - from)))) {
      fail(ErrorKind::Allocation, p_);
    }
  }

  void put(SensitiveText& out, char c) {
    if (!out.push_back(c)) fail(ErrorKind::Allocation, p_);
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
    put(out, buf, buf + n);
  }

  // Most strings hold no escape: they are found and borrowed without a call.
  [[gnu::always_inline]] void string(JsonText& out) {
    ++p_;  // opening quote
    const char* run = p_;
    p_ = skip_plain(p_, end_);
    if (p_ != end_ && *p_ == '"') {
      out = JsonText(std::string_view(run, static_cast<std::size_t>(p_ - run)));
      ++p_;
      return;
    }
    escaped_string(out, run);
  }

  // The rest of a string from p_, which stopped at a byte that is not plain.
  [[gnu::noinline]] void escaped_string(JsonText& out, const char* run) {
    SensitiveText owned;
    while (true) {
      if (p_ == end_) fail_at_end();
      char c = *p_;
      if (c == '"') {
        put(owned, run, p_);
        ++p_;
        out = JsonText(std::move(owned));
        return;
      }
      if (c != '\\') fail(ErrorKind::Syntax, p_);  // a control byte
      put(owned, run, p_);
      escape(owned);
      run = p_;
      p_ = skip_plain(p_, end_);
    }
  }

  // Decodes the escape whose backslash is at p_.
  void escape(SensitiveText& out) {
    ++p_;  // backslash
    if (p_ == end_) fail_at_end();
    char e = *p_++;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        put(out, e);
        break;
      case 'b':
        put(out, '\b');
        break;
      case 'f':
        put(out, '\f');
        break;
      case 'n':
        put(out, '\n');
        break;
      case 'r':
        put(out, '\r');
        break;
      case 't':
        put(out, '\t');
        break;
      case 'u': {
        unsigned first = unit();
        unsigned cp = first;
        if (first >= 0xD800 && first <= 0xDBFF) {
          if (!byte_here('\\')) fail(ErrorKind::Syntax, p_);
          ++p_;
          if (!byte_here('u')) fail(ErrorKind::Syntax, p_);
          ++p_;
          unsigned second = unit();
          if (second < 0xDC00 || second > 0xDFFF) fail(ErrorKind::Syntax, p_);
          cp = 0x10000 + (first - 0xD800) * 1024 + (second - 0xDC00);
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
          fail(ErrorKind::Syntax, p_);
        }
        put_code_point(out, cp);
        break;
      }
      default:
        fail(ErrorKind::Syntax, p_);
    }
  }

  void array(JsonArray& items, std::size_t depth) {
    ++p_;
    items.reserve(4);
    skip_ws();
    if (byte_here(']')) {
      ++p_;
      return;
    }
    while (true) {
      value(items.emplace_back(), depth + 1);
      skip_ws();
      if (p_ == end_) fail_at_end();
      char c = *p_;
      if (c == ',') {
        ++p_;
        skip_ws();
        continue;
      }
      if (c == ']') {
        ++p_;
        return;
      }
      fail(ErrorKind::Syntax, p_);
    }
  }

  void object(JsonObject& members, std::size_t depth) {
    ++p_;
    members.reserve(4);
    skip_ws();
    if (byte_here('}')) {
      ++p_;
      return;
    }
    while (true) {
      if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, p_);
      if (p_ == end_) fail_at_end();
      if (*p_ != '"') fail(ErrorKind::Syntax, p_);
      JsonMember& member = members.emplace_back();
      string(member.name);
      skip_ws();
      if (p_ == end_) fail_at_end();
      if (*p_ != ':') fail(ErrorKind::Syntax, p_);
      ++p_;
      skip_ws();
      value(member.value, depth + 1);
      skip_ws();
      if (p_ == end_) fail_at_end();
      char c = *p_;
      if (c == ',') {
        ++p_;
        skip_ws();
        continue;
      }
      if (c == '}') {
        ++p_;
        return;
      }
      fail(ErrorKind::Syntax, p_);
    }
  }

  const char* begin_;
  const char* end_;
  const char* p_;
  std::size_t values_ = 0;
};

}  // namespace

ParseResult parse_sensitive_json(std::string_view input) {
  Parser parser(input);
  try {
    ParseResult result{JsonValue{}};
    parser.parse_root(result.value());
    return result;
  } catch (const Failure& f) {
    return ParseResult{f.error};
  } catch (const std::bad_alloc&) {
    return ParseResult{Error{ErrorKind::Allocation, parser.offset(), {}}};
  } catch (const std::length_error&) {
    return ParseResult{Error{ErrorKind::Allocation, parser.offset(), {}}};
  }
}

std::size_t find_invalid_utf8(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the bulk of every message, eight bytes at a time.
    std::uint64_t w;
    while (n - i >= 8 && (std::memcpy(&w, b + i, 8), (w & kHighs) == 0)) i += 8;
    if (i == n) break;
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
