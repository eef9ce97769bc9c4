#include "json_reader.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Items of the containers still open, innermost last. A container's items
// go to the store in one copy when it closes, so every container is one run
// of exactly its size. The first few wait on the reader's stack.
template <class T, std::size_t Inline>
class Pending {
 public:
  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    if (data_ != inline_data()) std::free(data_);
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T* from(std::size_t base) const { return data_ + base; }
  void drop_to(std::size_t base) { size_ = base; }

  // A null item to be filled in place, so it is never copied while its
  // stores may still be in flight.
  [[nodiscard]] bool push() {
    if (size_ == capacity_ && !grow()) return false;
    ::new (static_cast<void*>(data_ + size_)) T();
    ++size_;
    return true;
  }

 private:
  T* inline_data() { return reinterpret_cast<T*>(inline_); }

  bool grow() {
    std::size_t capacity = capacity_ * 2;
    auto* fresh = static_cast<T*>(std::malloc(capacity * sizeof(T)));
    if (fresh == nullptr) return false;
    std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
    if (data_ != inline_data()) std::free(data_);
    data_ = fresh;
    capacity_ = capacity;
    return true;
  }

  alignas(T) unsigned char inline_[Inline * sizeof(T)];
  T* data_ = inline_data();
  std::size_t size_ = 0;
  std::size_t capacity_ = Inline;
};

using PendingItems = Pending<JsonValue, 32>;
using PendingMembers = Pending<JsonMember, 32>;

// Where a value is built: the root, or a pending item or member, looked up
// again after every nested container since that may move the pending items.
struct RootSlot {
  JsonValue& root;
  JsonValue& operator()() const { return root; }
};
struct ItemSlot {
  PendingItems& items;
  std::size_t index;
  JsonValue& operator()() const { return items[index]; }
};
struct MemberSlot {
  PendingMembers& members;
  std::size_t index;
  JsonValue& operator()() const { return members[index].value; }
};

// Reads straight from the input and builds each value in the slot its
// container holds for it. The position travels in arguments and return
// values rather than in a member: the stores hold pointers too, and a member
// position would have to be reloaded after every one of them.
class Parser {
 public:
  Parser(std::string_view input, JsonStore& store)
      : begin_(input.data()), end_(input.data() + input.size()), store_(store) {}

  void parse_root(JsonValue& root) {
    const char* p = value(skip_ws(begin_), RootSlot{root}, 0);
    p = skip_ws(p);
    if (p != end_) fail(ErrorKind::Syntax, p);
  }

 private:
  [[noreturn]] void fail(ErrorKind kind, const char* at) const {
    throw Failure{Error{kind, static_cast<std::size_t>(at - begin_), {}}};
  }
  [[noreturn]] void fail_at_end() const { fail(ErrorKind::Syntax, end_); }

  const char* skip_ws(const char* p) const {
    // Machine-written messages rarely have any: one test decides.
    if (p != end_ && static_cast<unsigned char>(*p) > ' ') return p;
    while (p != end_ && is_ws(*p)) ++p;
    return p;
  }

  // The slot starts as null.
  template <class Slot>
  const char* value(const char* p, Slot out, std::size_t depth) {
    if (depth >= kMaxDepth) fail(ErrorKind::NestingLimit, p);
    if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, p);
    ++values_;
    if (p == end_) fail_at_end();
    switch (*p) {
      case '"':
        return string(p, out().v.template emplace<JsonText>());
      case '[':
        return array(p, out, depth);
      case '{':
        return object(p, out, depth);
      case 't':
        out().v = true;
        return literal(p, "true");
      case 'f':
        out().v = false;
        return literal(p, "false");
      case 'n':
        return literal(p, "null");
      default:
        if (*p == '-' || is_digit(*p)) return number(p, out().v.template emplace<JsonNumber>());
        fail(ErrorKind::Syntax, p);
    }
  }

  const char* literal(const char* p, std::string_view word) const {
    if (static_cast<std::size_t>(end_ - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) {
      fail(ErrorKind::Syntax, p);
    }
    return p + word.size();
  }

  bool digit_at(const char* p) const { return p != end_ && is_digit(*p); }
  bool byte_at(const char* p, char c) const { return p != end_ && *p == c; }
  const char* skip_digits(const char* p) const {
    while (digit_at(p)) ++p;
    return p;
  }

  const char* number(const char* p, JsonNumber& out) const {
    const char* start = p;
    if (*p == '-') {
      ++p;
      if (!digit_at(p)) fail(ErrorKind::Syntax, p);
    }
    if (*p == '0') {
      ++p;
      if (digit_at(p)) fail(ErrorKind::Syntax, p);
    } else {
      p = skip_digits(p);
    }
    if (byte_at(p, '.')) {
      ++p;
      if (!digit_at(p)) fail(ErrorKind::Syntax, p);
      p = skip_digits(p);
    }
    if (byte_at(p, 'e') || byte_at(p, 'E')) {
      ++p;
      if (byte_at(p, '+') || byte_at(p, '-')) ++p;
      if (!digit_at(p)) fail(ErrorKind::Syntax, p);
      p = skip_digits(p);
    }
    out.text = std::string_view(start, static_cast<std::size_t>(p - start));
    return p;
  }

  // Reads four hex digits at p into `u`.
  const char* unit(const char* p, unsigned& u) const {
    u = 0;
    for (int i = 0; i < 4; ++i) {
      if (p == end_) fail_at_end();
      int h = hex_value(*p);
      if (h < 0) fail(ErrorKind::Syntax, p);
      u = u * 16 + static_cast<unsigned>(h);
      ++p;
    }
    return p;
  }

  // `at` is the reader's position, named by an allocation failure.
  void put(const char* from, const char* to, const char* at) const {
    if (!store_.append_text(from, static_cast<std::size_t>(to - from))) fail(ErrorKind::Allocation, at);
  }

  void put(char c, const char* at) const {
    if (!store_.push_text(c)) fail(ErrorKind::Allocation, at);
  }

  void put_code_point(unsigned cp, const char* at) const {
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
    put(buf, buf + n, at);
  }

  // Most strings hold no escape: they are found and borrowed without a call.
  [[gnu::always_inline]] const char* string(const char* p, JsonText& out) const {
    const char* run = p + 1;  // after the opening quote
    p = skip_plain(run, end_);
    if (p != end_ && *p == '"') {
      out = JsonText(std::string_view(run, static_cast<std::size_t>(p - run)));
      return p + 1;
    }
    return escaped_string(p, run, out);
  }

  // The rest of a string from p, which stopped at a byte that is not plain.
  [[gnu::noinline]] const char* escaped_string(const char* p, const char* run, JsonText& out) const {
    // No escape decodes longer than it is written, so the rest of the input
    // bounds this text and every one decoded after it.
    if (!store_.reserve_text(static_cast<std::size_t>(end_ - run))) fail(ErrorKind::Allocation, p);
    const std::size_t start = store_.text_size();
    while (true) {
      if (p == end_) fail_at_end();
      char c = *p;
      if (c == '"') {
        put(run, p, p);
        out = JsonText::decoded(store_.text_since(start));
        return p + 1;
      }
      if (c != '\\') fail(ErrorKind::Syntax, p);  // a control byte
      put(run, p, p);
      p = escape(p);
      run = p;
      p = skip_plain(p, end_);
    }
  }

  // Decodes the escape whose backslash is at p.
  const char* escape(const char* p) const {
    ++p;  // backslash
    if (p == end_) fail_at_end();
    char e = *p++;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        put(e, p);
        break;
      case 'b':
        put('\b', p);
        break;
      case 'f':
        put('\f', p);
        break;
      case 'n':
        put('\n', p);
        break;
      case 'r':
        put('\r', p);
        break;
      case 't':
        put('\t', p);
        break;
      case 'u': {
        unsigned first;
        p = unit(p, first);
        unsigned cp = first;
        if (first >= 0xD800 && first <= 0xDBFF) {
          if (!byte_at(p, '\\')) fail(ErrorKind::Syntax, p);
          ++p;
          if (!byte_at(p, 'u')) fail(ErrorKind::Syntax, p);
          ++p;
          unsigned second;
          p = unit(p, second);
          if (second < 0xDC00 || second > 0xDFFF) fail(ErrorKind::Syntax, p);
          cp = 0x10000 + (first - 0xD800) * 1024 + (second - 0xDC00);
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
          fail(ErrorKind::Syntax, p);
        }
        put_code_point(cp, p);
        break;
      }
      default:
        fail(ErrorKind::Syntax, p);
    }
    return p;
  }

  // Moves the items pending since `base` to the store.
  template <class T, std::size_t N>
  JsonItems<T> close(Pending<T, N>& pending, std::size_t base, const char* at) {
    std::size_t n = pending.size() - base;
    const T* stored = store_.copy(pending.from(base), n);
    if (stored == nullptr) fail(ErrorKind::Allocation, at);
    pending.drop_to(base);
    return JsonItems<T>(stored, n);
  }

  template <class Slot>
  const char* array(const char* p, Slot out, std::size_t depth) {
    ++p;
    p = skip_ws(p);
    if (byte_at(p, ']')) {
      out().v.template emplace<JsonArray>();
      return p + 1;
    }
    const std::size_t base = items_.size();
    while (true) {
      if (!items_.push()) fail(ErrorKind::Allocation, p);
      p = value(p, ItemSlot{items_, items_.size() - 1}, depth + 1);
      p = skip_ws(p);
      if (p == end_) fail_at_end();
      char c = *p;
      if (c == ',') {
        p = skip_ws(p + 1);
        continue;
      }
      if (c == ']') {
        JsonArray closed = close(items_, base, p);
        out().v = closed;
        return p + 1;
      }
      fail(ErrorKind::Syntax, p);
    }
  }

  template <class Slot>
  const char* object(const char* p, Slot out, std::size_t depth) {
    ++p;
    p = skip_ws(p);
    if (byte_at(p, '}')) {
      out().v.template emplace<JsonObject>();
      return p + 1;
    }
    const std::size_t base = members_.size();
    while (true) {
      if (values_ >= kMaxValues) fail(ErrorKind::ValueLimit, p);
      if (p == end_) fail_at_end();
      if (*p != '"') fail(ErrorKind::Syntax, p);
      if (!members_.push()) fail(ErrorKind::Allocation, p);
      const std::size_t index = members_.size() - 1;
      p = skip_ws(string(p, members_[index].name));
      if (p == end_) fail_at_end();
      if (*p != ':') fail(ErrorKind::Syntax, p);
      p = skip_ws(p + 1);
      p = value(p, MemberSlot{members_, index}, depth + 1);
      p = skip_ws(p);
      if (p == end_) fail_at_end();
      char c = *p;
      if (c == ',') {
        p = skip_ws(p + 1);
        continue;
      }
      if (c == '}') {
        JsonObject closed = close(members_, base, p);
        out().v = closed;
        return p + 1;
      }
      fail(ErrorKind::Syntax, p);
    }
  }

  const char* begin_;
  const char* end_;
  JsonStore& store_;
  std::size_t values_ = 0;
  PendingItems items_;
  PendingMembers members_;
};

}  // namespace

ParseResult parse_sensitive_json(std::string_view input) {
  ParseResult result;
  result.store.expect_input(input.size());
  try {
    Parser parser(input, result.store);
    parser.parse_root(result.value());
  } catch (const Failure& f) {
    result.outcome = f.error;
    result.store.release();
  }
  return result;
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
