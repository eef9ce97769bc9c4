/*
 * Runs real shell scripts through programOutput and checks what comes back: standard output after
 * a zero exit, cut at a byte limit, and nothing for a program that fails, is killed, is missing or
 * takes too long.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/os/program_output.h"

namespace zorva {
namespace {

std::optional<std::string> shell(const std::string& script, int timeoutMs = 5000,
                                 std::size_t maxBytes = 1024) {
  return programOutput("/bin/sh", {"-c", script}, timeoutMs, maxBytes);
}

TEST(ProgramOutputTest, GivesTheOutputOfAZeroExitAndNothingOtherwise) {
  struct Case {
    const char* script;
    std::optional<std::string> out;
  };
  // An empty string and nullopt differ: a script that succeeds silently gives "", while one that
  // exits with 3 loses even what it had printed.
  for (const Case& c : {
           Case{"echo false", "false\n"},
           Case{"printf ''", ""},
           // Standard error is not part of the output.
           Case{"echo out; echo err >&2", "out\n"},
           // Standard input is empty rather than the caller's.
           Case{"cat", ""},
           Case{"echo partial; exit 3", std::nullopt},
           Case{"kill -9 $$", std::nullopt},
       }) {
    EXPECT_EQ(shell(c.script), c.out) << c.script;
  }
  EXPECT_EQ(programOutput("/nonexistent/program", {}, 1000, 64), std::nullopt);
}

TEST(ProgramOutputTest, KeepsAtMostTheLimitAndStillWaitsForTheExit) {
  // Sixteen bytes are written and four kept. The next case passes its limit too, yet its exit
  // status still decides.
  EXPECT_EQ(shell("printf 'abcdefghij'; printf 'klmnop'", 5000, 4), "abcd");
  EXPECT_EQ(shell("printf 'abc'; exit 1", 5000, 2), std::nullopt);
}

TEST(ProgramOutputTest, AProgramThatOverrunsIsKilledAndGivesNothing) {
  const auto start = std::chrono::steady_clock::now();
  // With exec, sleep replaces the shell, so the process that gets killed is the sleeping one and
  // no child is left behind.
  EXPECT_EQ(shell("echo early; exec sleep 30", 200), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace zorva
