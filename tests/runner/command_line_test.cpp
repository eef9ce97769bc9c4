/*
 * Checks the way from a raw UTF-16 command line to UTF-8 arguments: splitCommandLine cuts it into
 * words, then entryArguments drops the program name and converts the rest.
 */
#include <gtest/gtest.h>

#include "command_line.h"

using namespace zorva::runner;

namespace {

std::vector<std::string> argumentsOf(std::u16string_view line) {
  return entryArguments(splitCommandLine(line));
}

}  // namespace

TEST(CommandLine, SplitsByTheShellRules) {
  struct Case {
    std::u16string line;
    std::vector<std::string> arguments;
  };
  // Two backslashes before a quote give one backslash and the quote still groups, so a\\"b c"
  // becomes a\b c. Backslashes before other characters stay as they are.
  const std::vector<Case> cases = {
      {u"ZorvaVPN.exe", {}},
      {u"\"C:\\Program Files\\ZorvaVPN\\ZorvaVPN.exe\"", {}},
      {u"ZorvaVPN.exe a \"b c\"", {"a", "b c"}},
      {u"\"C:\\Program Files\\Z\\ZorvaVPN.exe\" a \"b c\"", {"a", "b c"}},
      {u"prog   a\t\tb  ", {"a", "b"}},
      {u"prog \"\"", {""}},
      {u"prog a\"b c\"d", {"ab cd"}},
      {u"prog a\\\\b", {"a\\\\b"}},
      {u"prog a\\\"b", {"a\"b"}},
      {u"prog a\\\\\"b c\"", {"a\\b c"}},
      {u"prog \"a\"\"b\"", {"a\"b"}},
      {u"prog zorvavpn://open?x=1", {"zorvavpn://open?x=1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(argumentsOf(c.line), c.arguments) << std::string(c.line.begin(), c.line.end());
  }
}

TEST(CommandLine, ConvertsEachWordToUtf8AndKeepsBadWordsInPlace) {
  // The expected bytes are split before "e" because the hex escape would otherwise take it as
  // another digit.
  EXPECT_EQ(argumentsOf(u"prog Gr\u00fc\u00dfe \u4f60\u597d \U0001F600"),
            (std::vector<std::string>{"Gr\xc3\xbc\xc3\x9f"
                                      "e",
                                      "\xe4\xbd\xa0\xe5\xa5\xbd", "\xf0\x9f\x98\x80"}));
  std::u16string unpaired = u"prog a x";
  // Index 7 is the x. The bad word becomes empty instead of vanishing, so later arguments keep
  // their positions.
  unpaired[7] = 0xD800;  // a lone high surrogate in the second word
  EXPECT_EQ(argumentsOf(unpaired), (std::vector<std::string>{"a", ""}));
  std::u16string lowAlone = u"prog \xDC00z b";
  EXPECT_EQ(argumentsOf(lowAlone), (std::vector<std::string>{"", "b"}));
}
