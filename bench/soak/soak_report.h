#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "object_census.h"
#include "process_figures.h"

namespace zorva::soak {

struct MinuteSample {
  int minute = 0;
  ProcessFigures figures;
  ObjectCensus::Snapshot objects;
  int providers = 0;
  int cycles = 0;
  int errors = 0;
};

// "minute 3: rss 183412 kB, fds 41, threads 17, objects 5230, providers 120, cycles 12, errors 0"
QString minuteLine(const MinuteSample& s);

// Growth from `baseline` to `last`, in percent.
double growthPercent(double baseline, double last);

struct Verdict {
  double memoryGrowth = 0;
  double handleGrowth = 0;
  QStringList failures;  // empty when the goal holds
  QStringList lines;     // the summary, one fact a line
};

// The summary of a run. The two snapshots are taken while the client rests,
// right after the warm-up and at the end: what they hold should match.
Verdict judge(const std::vector<MinuteSample>& samples, int warmupMinutes,
              const ObjectCensus::Snapshot& restAfterWarmup, const ObjectCensus::Snapshot& restAtEnd,
              int errors, double allowedGrowthPercent = 5.0);

}  // namespace zorva::soak
