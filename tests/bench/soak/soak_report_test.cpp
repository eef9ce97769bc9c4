/*
 * Checks the verdict on a soak run, reached from memory and open-file figures per minute, the
 * object counts at rest at the start and the end, and the number of errors. Small helpers build
 * these inputs from short tables. Each case expects either no failure or exactly one, so a rule
 * that fires on another rule's data is caught as well.
 */
#include "soak_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorva::soak {
namespace {

struct Minute {
  long residentKb;
  int openFiles;
};

std::vector<MinuteSample> run(const std::vector<Minute>& minutes) {
  std::vector<MinuteSample> out;
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    MinuteSample s;
    // Minutes count from 0. With a warm-up of 2, minute 2 still belongs to it, which is why three
    // samples end too early.
    s.minute = static_cast<int>(i);
    s.figures.residentKb = minutes[i].residentKb;
    s.figures.openFiles = minutes[i].openFiles;
    out.push_back(s);
  }
  return out;
}

ObjectCensus::Snapshot rest(int timers, int pendingReplies = 0) {
  ObjectCensus::Snapshot s;
  s.activeTimers = timers;
  s.pendingReplies = pendingReplies;
  return s;
}

// The warm-up is left out, one odd minute at either end does not decide, and
// every kind of failure is named.
TEST(SoakReportTest, JudgesGrowthAfterTheWarmUpAndEveryFailure) {
  const std::vector<Minute> flat = {{80, 30}, {170, 34}, {170, 34}, {172, 34}, {169, 34}, {171, 34}};
  struct Case {
    const char* name;
    std::vector<Minute> minutes;
    ObjectCensus::Snapshot atEnd;
    int errors;
    QString failure;  // empty: the goal holds
  };
  // After the warm-up a lone 200 among 171, 170 and 171 passes, while the steady climb 176, 182,
  // 188, 194 fails.
  const std::vector<Case> cases = {
      {"flat after a steep warm-up", flat, rest(6), 0, ""},
      {"one high minute at the end",
       {{80, 30}, {170, 34}, {170, 34}, {171, 34}, {170, 34}, {200, 34}, {171, 34}},
       rest(6),
       0,
       ""},
      {"memory keeps growing",
       {{80, 30}, {170, 34}, {170, 34}, {176, 34}, {182, 34}, {188, 34}, {194, 34}},
       rest(6),
       0,
       "resident memory grew"},
      {"handles keep growing",
       {{80, 30}, {170, 34}, {170, 34}, {170, 36}, {170, 38}, {170, 40}, {170, 42}},
       rest(6),
       0,
       "open handles grew"},
      {"an error", flat, rest(6), 1, "1 errors"},
      {"a request left open", flat, rest(6, 1), 0, "1 requests still open at rest"},
      {"timers piled up", flat, rest(7), 0, "running timers at rest grew from 6 to 7"},
      {"over before the warm-up ended",
       {{80, 30}, {170, 34}, {170, 34}},
       rest(6),
       0,
       "the run ended before a minute after the 2-minute warm-up"},
  };
  for (const Case& c : cases) {
    // The run starts with 6 timers at rest, so 7 at the end is growth.
    const Verdict v = judge(run(c.minutes), 2, rest(6), c.atEnd, c.errors);
    if (c.failure.isEmpty()) {
      EXPECT_TRUE(v.failures.isEmpty()) << c.name << ": " << v.failures.join("; ").toStdString();
    } else {
      ASSERT_EQ(v.failures.size(), 1) << c.name << ": " << v.failures.join("; ").toStdString();
      EXPECT_TRUE(v.failures[0].startsWith(c.failure)) << c.name << ": " << v.failures[0].toStdString();
    }
  }
}

}  // namespace
}  // namespace zorva::soak
