/*
 * Checks a JSON reader by parsing texts and comparing either the value tree or the error's kind
 * and byte offset. Plain strings and numbers point into the input, so the input has to stay alive
 * while a result is looked at; strings with an escape are decoded into a buffer the result owns.
 * Helpers build the large inputs, and whole trees are compared by turning them back into text. One
 * test installs a release callback that counts into a shared global and removes it at the end. The
 * integer readers at the end get hand-made number values, with no parsing involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json_reader.h"
#include "sensitive_text.h"
#include "typed_reader.h"

using namespace leaf::json;

namespace {

struct FailCase {
  std::string input;
  ErrorKind kind;
  std::size_t offset;
};

// The innermost array holds inner directly, so nested_arrays(2, "1") is [[1]]; with the default
// inner it is empty.
std::string nested_arrays(int n, const std::string& inner = "") {
  return std::string(n, '[') + inner + std::string(n, ']');
}

// The result has n numbers but n + 1 values, because the array itself counts towards the reader's
// limit. Item i (from 0) sits at offset 2i + 1.
std::string numbers(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += i ? ",1" : "1";
  return s + "]";
}

TEST(JsonReader, FailuresStopAtTheExactOffset) {
  // The offset depends on what fails. A cut literal such as "tru" is reported at its first byte,
  // an unknown escape just after its letter ("a\qb" gives 4), and a lone low surrogate after its
  // four digits (7). Depth is checked at the value that goes too deep, scalars included: with 128
  // arrays around a 1, the 1 at offset 128 fails. For 65536 numbers the last one is value 65537,
  // at offset 2 * 65535 + 1 = 131071.
  const FailCase cases[] = {
      {"", ErrorKind::Syntax, 0},
      {"   ", ErrorKind::Syntax, 3},
      {"{} x", ErrorKind::Syntax, 3},
      {"\xEF\xBB\xBF{}", ErrorKind::Syntax, 0},
      {"[1,\f2]", ErrorKind::Syntax, 3},
      {"[1,]", ErrorKind::Syntax, 3},
      {"{\"a\":1,}", ErrorKind::Syntax, 7},
      {"01", ErrorKind::Syntax, 1},
      {"-", ErrorKind::Syntax, 1},
      {"1.", ErrorKind::Syntax, 2},
      {"1e", ErrorKind::Syntax, 2},
      {"1e+", ErrorKind::Syntax, 3},
      {"\"a\tb\"", ErrorKind::Syntax, 2},
      {std::string("\"a\0b\"", 5), ErrorKind::Syntax, 2},
      {"\"a\\qb\"", ErrorKind::Syntax, 4},
      {"\"abc", ErrorKind::Syntax, 4},
      {"\"\\uDE00\"", ErrorKind::Syntax, 7},
      {"\"\\uD83Dx\"", ErrorKind::Syntax, 7},
      {"\"\\uD83D\\x\"", ErrorKind::Syntax, 8},
      {"\"\\uD83D\\u0041\"", ErrorKind::Syntax, 13},
      {"\"\\u12G4\"", ErrorKind::Syntax, 5},
      {"\"\\u12", ErrorKind::Syntax, 5},
      {"tru", ErrorKind::Syntax, 0},
      {"nul", ErrorKind::Syntax, 0},
      {"truex", ErrorKind::Syntax, 4},
      {"{\"a\" 1}", ErrorKind::Syntax, 5},
      {"{1:2}", ErrorKind::Syntax, 1},
      {"[1 2]", ErrorKind::Syntax, 3},
      {nested_arrays(129), ErrorKind::NestingLimit, 128},
      {nested_arrays(128, "1"), ErrorKind::NestingLimit, 128},
      {numbers(65536), ErrorKind::ValueLimit, 65536 * 2 - 1},
  };
  for (const FailCase& c : cases) {
    // Only the first 20 bytes go into the trace, since the value-limit input is over 130000 bytes
    // long.
    SCOPED_TRACE(c.input.substr(0, 20));
    ParseResult r = parse_sensitive_json(c.input);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(r.error().offset, c.offset);
  }
}

TEST(JsonReader, AcceptsTheLimitsAndKeepsNumberTexts) {
  // Both inputs sit exactly on a limit: 128 nested arrays, and 65535 numbers plus their array,
  // which makes 65536 values.
  const std::string deepest = nested_arrays(128), most = numbers(65535);
  EXPECT_TRUE(parse_sensitive_json(deepest).ok());
  EXPECT_TRUE(parse_sensitive_json(most).ok());
  for (std::string n : {"-0", "0.5", "1E+10", "123"}) {
    const std::string input = " " + n + "\n";  // the number's text borrows from it
    ParseResult r = parse_sensitive_json(input);
    ASSERT_TRUE(r.ok()) << n;
    ASSERT_NE(r.value().as_number(), nullptr);
    EXPECT_EQ(r.value().as_number()->text, n);
  }
}

TEST(JsonReader, StringsBorrowUntilAnEscapeAndDecodeEscapes) {
  // With no escape to decode, the text is a view of the literal, which has static storage and so
  // outlives the result.
  ParseResult plain = parse_sensitive_json("\"abc\"");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain.value().as_string()->owned());

  // One escape is enough to make the whole text owned. The expected NUL is built with a count
  // because a "\0" literal would convert to an empty string. The surrogate pair D83D DE00 joins
  // into one code point, U+1F600, and so into four UTF-8 bytes, not two three-byte sequences.
  struct Case {
    std::string input;
    std::string text;
  } cases[] = {
      {"\"\\u0000\"", std::string(1, '\0')},
      {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
      {"\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "a\"b\\c/d\b\f\n\r\t"},
      {"\"\\u00e9x\"", "\xC3\xA9x"},
  };
  for (const Case& c : cases) {
    ParseResult r = parse_sensitive_json(c.input);
    ASSERT_TRUE(r.ok()) << c.input;
    EXPECT_TRUE(r.value().as_string()->owned());
    EXPECT_EQ(r.value().as_string()->view(), c.text);
  }
}

// Every owned text buffer reads as zeros, over its whole capacity, before it
// is freed: after a parse whose escaped strings were decoded, after a failed
// one, and for a growing text's old buffers.
struct Released {
  std::size_t buffers = 0;
  std::size_t dirty = 0;
};
// Global because watch_release is handed only a buffer and its capacity, with no place for a test
// to pass its own counters.
Released released;

// Runs while the buffer is still readable and adds one to dirty for each nonzero byte. It goes up
// to the capacity, not the text's length, so bytes left behind the end of the text count too.
void watch_release(const void* data, std::size_t capacity) {
  ++released.buffers;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < capacity; ++i) released.dirty += bytes[i] != 0;
}

TEST(JsonReader, EveryOwnedBufferIsWipedBeforeItIsFreed) {
  set_release_observer(watch_release);
  // The first input parses; the second ends inside a string and the third fails at 01, both after
  // a text has been decoded. The raw literals leave the backslashes for the reader to decode.
  const std::string inputs[] = {
      R"({"k\u0041y":"s\"ecret","list":["line\none","tab\there",{"\u00e9":"\uD83D\uDE00"}]})",
      R"({"token":"p\"ass","next":"unterminated\n)",
      R"(["a\tb", 01])",
  };
  for (const std::string& input : inputs) {
    released = {};
    {
      // The result must be destroyed before the counters are read, hence the inner scope. Exactly
      // one release is expected per input, however many strings were decoded, because they share a
      // buffer.
      ParseResult r = parse_sensitive_json(input);
      (void)r;
    }
    EXPECT_EQ(released.buffers, 1u) << input;
    EXPECT_EQ(released.dirty, 0u) << input;
  }
  released = {};
  {
    SensitiveText text;
    // Adds 280 bytes in 7-byte steps, so the text outgrows its buffer several times. Each outgrown
    // buffer is released as well as the last one, which is why more than five are expected.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(text.append("secret-"));
  }
  EXPECT_GT(released.buffers, 5u);
  EXPECT_EQ(released.dirty, 0u);
  set_release_observer(nullptr);
}

// Strings are scanned several bytes at a time: the byte that ends a run must
// be found wherever it falls in a block and however close to the input's end.
TEST(JsonReader, RunsEndAtTheRightByteAtEveryPosition) {
  for (std::size_t n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    // Bytes above 0x7F are plain, never taken for control bytes.
    std::string wide;
    while (wide.size() + 2 <= n) wide += "\xC3\xA9";
    // Fills up an odd length, where a two-byte character no longer fits: n = 5 gives two of them
    // and one 'a'.
    wide.resize(n, 'a');
    const std::string text = "\"" + wide + "\"";
    ParseResult plain = parse_sensitive_json(text);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value().as_string()->view(), wide);
    EXPECT_FALSE(plain.value().as_string()->owned());

    const std::string with_escape = "\"" + std::string(n, 'a') + "\\n" + std::string(n, 'b') + "\"";
    ParseResult escaped = parse_sensitive_json(with_escape);
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ(escaped.value().as_string()->view(), std::string(n, 'a') + "\n" + std::string(n, 'b'));

    // The lowest and highest control bytes, 0x00 and 0x1F, and one between them. The b's that
    // follow in the input make sure plain bytes behind the control byte do not hide it.
    const std::string controls[] = {std::string(1, '\x1F'), std::string(1, '\0'), "\n"};
    for (const std::string& control : controls) {
      const std::string broken = "\"" + std::string(n, 'a') + control + "bbbbbbbbbbbbbbbbbb\"";
      ParseResult r = parse_sensitive_json(broken);
      ASSERT_FALSE(r.ok());
      // The opening quote is at 0 and the a's fill 1 to n, so the control byte is at n + 1.
      EXPECT_EQ(r.error().offset, n + 1);
    }
    // 0x7F counts as plain, so the scan runs to the end of the input and the error offset equals
    // its length: 4 for n = 3.
    const std::string unterminated = "\"" + std::string(n, '\x7F');
    ParseResult open = parse_sensitive_json(unterminated);
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.error().offset, n + 1);
  }
}

// Compact JSON text of a tree; strings are written back without escaping.
std::string dump(const JsonValue& v) {
  if (v.is_null()) return "null";
  if (const bool* b = v.as_bool()) return *b ? "true" : "false";
  if (const JsonNumber* n = v.as_number()) return std::string(n->text);
  if (const JsonText* t = v.as_string()) return "\"" + std::string(t->view()) + "\"";
  std::string s;
  if (const JsonArray* a = v.as_array()) {
    s = "[";
    for (const JsonValue& e : *a) s += (s.size() > 1 ? "," : "") + dump(e);
    return s + "]";
  }
  // Whatever matched none of the kinds above must be an object, so as_object() is dereferenced
  // without a null check.
  s = "{";
  for (const JsonMember& m : *v.as_object()) {
    s += (s.size() > 1 ? ",\"" : "\"") + std::string(m.name.view()) + "\":" + dump(m.value);
  }
  return s + "}";
}

// Containers of every size around the reader's internal steps, nested in one
// another, so each one's items must come back as exactly its own.
std::string mixed_tree(int width, int depth) {
  // The item kind follows from i, so mixed_tree(2, 0) is [{"k0":0,"e":[],"o":{},"n":null},"s1"].
  // While depth is left, items 3, 10, 17 and so on become subtrees of about half the width: 65
  // leads to 33, 17 and 9. The text has no spaces or escapes, as dump could not reproduce them.
  std::string s = "[";
  for (int i = 0; i < width; ++i) {
    if (i > 0) s += ",";
    if (depth > 0 && i % 7 == 3) {
      s += mixed_tree(width / 2 + 1, depth - 1);
    } else if (i % 3 == 0) {
      s += "{\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",\"e\":[],\"o\":{},\"n\":null}";
    } else if (i % 3 == 1) {
      s += "\"s" + std::to_string(i) + "\"";
    } else {
      s += i % 2 ? "true" : "-1.5e3";
    }
  }
  return s + "]";
}

TEST(JsonReader, TreesReadBackAsWritten) {
  const std::string inputs[] = {
      "[]",
      "{}",
      "[[]]",
      "[{}]",
      "{\"a\":[1,{\"b\":[]}],\"c\":{\"d\":\"x\"}}",
      mixed_tree(31, 0),
      mixed_tree(32, 1),
      mixed_tree(33, 2),
      mixed_tree(65, 3),
      mixed_tree(300, 1),
      nested_arrays(128),
      numbers(65535),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 40));
    ParseResult r = parse_sensitive_json(input);
    ASSERT_TRUE(r.ok());
    // The tree lives in the result: moving the result keeps it readable.
    ParseResult moved = std::move(r);
    EXPECT_EQ(dump(moved.value()), input);
  }
}

// Decoded texts share one buffer sized from the rest of the input; many of
// them, the last one ending the input, must each keep their own bytes.
TEST(JsonReader, EveryDecodedTextKeepsItsBytes) {
  std::string input = "[";
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 39, so decoded texts of many sizes lie next to each other in the
    // shared buffer.
    std::string plain = std::string(static_cast<std::size_t>(i % 40), 'a');
    switch (i % 4) {
      case 0:
        input += "\"" + plain + "\\n\"";
        expected.push_back(plain + "\n");
        break;
      case 1:
        input += "\"\\u00e9" + plain + "\\\\\"";
        expected.push_back("\xC3\xA9" + plain + "\\");
        break;
      case 2:
        input += "\"\\uD83D\\uDE00" + plain + "\"";
        expected.push_back("\xF0\x9F\x98\x80" + plain);
        break;
      default:
        input += "\"" + plain + "\"";
        expected.push_back(plain);
    }
    input += ",";
  }
  input += "\"\\/\"]";
  expected.push_back("/");
  ParseResult r = parse_sensitive_json(input);
  ASSERT_TRUE(r.ok());
  const JsonArray& items = *r.value().as_array();
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[i].as_string()->view(), expected[i]) << i;
    // Items with i % 4 == 3 were written without an escape and stay views of the input, between
    // neighbours that are decoded.
    EXPECT_EQ(items[i].as_string()->owned(), i % 4 != 3 || i == 300) << i;
  }
}

// The reader neither rejects nor merges repeated names, so code that needs unique members has to
// check for itself.
TEST(JsonReader, DuplicateMembersAreKeptInOrder) {
  ParseResult r = parse_sensitive_json("{\"a\":1,\"a\":2}");
  ASSERT_TRUE(r.ok());
  const JsonObject& o = *r.value().as_object();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].value.as_number()->text, "1");
  EXPECT_EQ(o[1].value.as_number()->text, "2");
}

TEST(JsonReader, ErrorTextsNeverQuoteTheInput) {
  EXPECT_EQ((Error{ErrorKind::NestingLimit, 17, {}}).display(), "JSON nesting limit exceeded at byte 17");
  EXPECT_EQ((Error{ErrorKind::Syntax, 5, {}}).display(), "invalid JSON syntax at byte 5");
  EXPECT_EQ((Error{ErrorKind::ValueLimit, 9, {}}).display(), "JSON value limit exceeded at byte 9");
  // Allocation and schema errors leave the offset out of the display text, even when one is set,
  // as the 9 here.
  EXPECT_EQ((Error{ErrorKind::Allocation, 9, {}}).display(), "sensitive JSON allocation failed");
  EXPECT_EQ(Error::schema().display(), "JSON value does not match target schema");
  EXPECT_EQ((Error{ErrorKind::Schema, 0, "secret"}).diagnostic(),
            "Error { kind: Schema, offset: 0, detail: Some(\"<redacted>\") }");
  EXPECT_EQ(Error::schema().diagnostic(), "Error { kind: Schema, offset: 0, detail: None }");
}

TEST(TypedReader, IntegerTargetsTakeOnlyPlainDigitsInRange) {
  // Builds the number value directly from a literal, so the integer readers are tested on the text
  // alone.
  auto num = [](const char* text) { return JsonValue{JsonNumber{text}}; };
  EXPECT_EQ(read_u64(num("18446744073709551615")), 18446744073709551615ull);
  EXPECT_FALSE(read_u64(num("18446744073709551616")));
  for (const char* bad : {"-1", "1.0", "1e2", "-0"}) EXPECT_FALSE(read_u64(num(bad))) << bad;
  EXPECT_EQ(read_u32(num("4294967295")), 4294967295u);
  EXPECT_FALSE(read_u32(num("4294967296")));
  // The second argument decides only about "-0" here: false reads it as 0, true refuses it.
  // Fractions are refused even when the value is whole, as with 3.0.
  EXPECT_EQ(read_i32(num("-1"), false), -1);
  EXPECT_EQ(read_i32(num("-2147483648"), false), INT32_MIN);
  EXPECT_FALSE(read_i32(num("2147483648"), false));
  EXPECT_FALSE(read_i32(num("3.0"), false));
  EXPECT_EQ(read_i32(num("-0"), false), 0);
  EXPECT_FALSE(read_i32(num("-0"), true));
  EXPECT_FALSE(read_u64(JsonValue{JsonText(std::string_view("1"))}));
}

}  // namespace
