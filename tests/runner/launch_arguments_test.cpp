/*
 * Checks how the words after the program name are split into a list for the toolkit and a list for
 * the app, and how a word list becomes a C-style argv. One test runs a table through
 * launchArguments, the other looks at ToolkitArgv alone.
 */
#include <gtest/gtest.h>

#include "launch_arguments.h"

using namespace zorva::runner;

TEST(LaunchArguments, ALinkStartGivesTheToolkitOnlyTheProgramName) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> toolkit;  // after the program name
    QStringList app;
  };
  const std::vector<Case> cases = {
      {"plain start", {}, {}, {}},
      {"log-on start", {"--minimized"}, {"--minimized"}, {"--minimized"}},
      {"developer's toolkit option",
       {"-platform", "offscreen"},
       {"-platform", "offscreen"},
       {"-platform", "offscreen"}},
      {"link", {"--url", "zorvavpn://open?x=1"}, {}, {"zorvavpn://open?x=1"}},
      // A link that broke out of its quotes: its further words go nowhere.
      {"link with words after it",
       {"--url", "zorvavpn://x", "-platformpluginpath", "\\\\host\\share"},
       {},
       {"zorvavpn://x"}},
      {"link that is an option", {"--url", "-platformpluginpath"}, {}, {"-platformpluginpath"}},
      {"no link after --url", {"--url"}, {}, {}},
      // The older registration passed the link alone.
      {"older registration", {"zorvavpn://open"}, {}, {"zorvavpn://open"}},
      {"older registration, broken out",
       {"ZorvaVPN://x", "-platformpluginpath", "C:\\evil"},
       {},
       {"ZorvaVPN://x"}},
      {"another scheme is no link start", {"zorvavpnx://a"}, {"zorvavpnx://a"}, {"zorvavpnx://a"}},
  };
  for (const Case& c : cases) {
    const LaunchArguments got = launchArguments("ZorvaVPN", c.arguments, "zorvavpn");
    // Rows leave the program name out, so a link row's {} is compared as {"ZorvaVPN"}.
    std::vector<std::string> toolkit{"ZorvaVPN"};
    toolkit.insert(toolkit.end(), c.toolkit.begin(), c.toolkit.end());
    EXPECT_EQ(got.toolkit, toolkit) << c.name;
    EXPECT_EQ(got.app, c.app) << c.name;
  }
}

TEST(LaunchArguments, ToolkitArgvIsNullTerminatedAndCounted) {
  ToolkitArgv argv({"ZorvaVPN", "--minimized"});
  ASSERT_EQ(argv.argc(), 2);
  EXPECT_STREQ(argv.argv()[0], "ZorvaVPN");
  EXPECT_STREQ(argv.argv()[1], "--minimized");
  // argc leaves the terminator out: two words, null at index 2.
  EXPECT_EQ(argv.argv()[2], nullptr);
}
