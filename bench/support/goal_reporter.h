#pragma once
// The console report, and after it one line per figure that is held to a time
// budget, in the form the bench summary collects:
//   "<what> = 0.45 x the 4 ms budget: 1.80 ms (goal < 1)".
// With repetitions the median is the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zorva::bench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  struct Goal {
    std::string benchmark;  // the run's name, e.g. "BM_Something/real_time"
    std::string what;
    double budgetMs;
  };
  explicit GoalReporter(std::vector<Goal> goals) : ConsoleReporter(OO_Tabular), goals_(std::move(goals)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
      if (run.run_type == Run::RT_Iteration) {
        single_.emplace(run.benchmark_name(), ms);
      } else if (run.aggregate_name == "median") {
        std::string name = run.benchmark_name();
        name.erase(name.size() - std::string("_median").size());
        median_[name] = ms;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Goal& goal : goals_) {
      const auto m = median_.find(goal.benchmark);
      const auto s = single_.find(goal.benchmark);
      if (m == median_.end() && s == single_.end()) continue;
      const double ms = m != median_.end() ? m->second : s->second;
      std::printf("%s = %.2f x the %g ms budget: %.2f ms (goal < 1)\n", goal.what.c_str(), ms / goal.budgetMs,
                  goal.budgetMs, ms);
    }
    std::fflush(stdout);
  }

 private:
  std::vector<Goal> goals_;
  std::map<std::string, double> single_, median_;
};

// Runs the registered benchmarks with the goal lines at the end.
inline void runWithGoals(std::vector<GoalReporter::Goal> goals) {
  GoalReporter reporter(std::move(goals));
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace zorva::bench
