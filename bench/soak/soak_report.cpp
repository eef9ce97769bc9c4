#include "soak_report.h"

#include <algorithm>

namespace zorva::soak {

QString minuteLine(const MinuteSample& s) {
  return QString(
             "minute %1: rss %2 kB, fds %3, threads %4, objects %5, timers %6, providers %7, cycles %8, "
             "errors %9")
      .arg(s.minute)
      .arg(s.figures.residentKb)
      .arg(s.figures.openFiles)
      .arg(s.figures.threads)
      .arg(s.objects.total)
      .arg(s.objects.activeTimers)
      .arg(s.providers)
      .arg(s.cycles)
      .arg(s.errors);
}

double growthPercent(double baseline, double last) {
  if (baseline <= 0) return last > 0 ? 100.0 : 0.0;
  return (last - baseline) * 100.0 / baseline;
}

namespace {

// The classes of the UI thread that hold more objects now than at the baseline, most first.
QStringList grownClasses(const ObjectCensus::Snapshot& from, const ObjectCensus::Snapshot& to) {
  std::vector<std::pair<int, QString>> grown;
  for (const auto& [name, count] : to.byClass) {
    const auto was = from.byClass.find(name);
    const int delta = count - (was == from.byClass.end() ? 0 : was->second);
    if (delta > 0) grown.emplace_back(delta, name);
  }
  std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList out;
  for (std::size_t i = 0; i < grown.size() && i < 10; ++i)
    out << QString("%1 +%2").arg(grown[i].second).arg(grown[i].first);
  return out;
}

}  // namespace

Verdict judge(const std::vector<MinuteSample>& samples, int warmupMinutes,
              const ObjectCensus::Snapshot& restAfterWarmup, const ObjectCensus::Snapshot& restAtEnd,
              int errors, double allowedGrowthPercent) {
  Verdict v;
  const auto baseline = std::find_if(samples.begin(), samples.end(), [warmupMinutes](const MinuteSample& s) {
    return s.minute >= warmupMinutes;
  });
  if (baseline == samples.end() || baseline->minute == samples.back().minute) {
    v.failures << QString("the run ended before a minute after the %1-minute warm-up").arg(warmupMinutes);
  } else {
    const MinuteSample& last = samples.back();
    v.memoryGrowth = growthPercent(baseline->figures.residentKb, last.figures.residentKb);
    v.handleGrowth = growthPercent(baseline->figures.openFiles, last.figures.openFiles);
    v.lines << QString("resident memory: %1 kB at minute %2, %3 kB at minute %4: %5 %")
                   .arg(baseline->figures.residentKb)
                   .arg(baseline->minute)
                   .arg(last.figures.residentKb)
                   .arg(last.minute)
                   .arg(v.memoryGrowth, 0, 'f', 1);
    v.lines << QString("open handles: %1 at minute %2, %3 at minute %4: %5 %")
                   .arg(baseline->figures.openFiles)
                   .arg(baseline->minute)
                   .arg(last.figures.openFiles)
                   .arg(last.minute)
                   .arg(v.handleGrowth, 0, 'f', 1);
    v.lines << QString("threads: %1 -> %2, objects: %3 -> %4, providers: %5 -> %6")
                   .arg(baseline->figures.threads)
                   .arg(last.figures.threads)
                   .arg(baseline->objects.total)
                   .arg(last.objects.total)
                   .arg(baseline->providers)
                   .arg(last.providers);
    v.lines << QString("at rest: %1 objects after the warm-up, %2 at the end")
                   .arg(restAfterWarmup.total)
                   .arg(restAtEnd.total);
    if (const QStringList grown = grownClasses(restAfterWarmup, restAtEnd); !grown.isEmpty())
      v.lines << "UI-thread objects grown at rest: " + grown.join(", ");
    if (v.memoryGrowth > allowedGrowthPercent)
      v.failures << QString("resident memory grew %1 %").arg(v.memoryGrowth, 0, 'f', 1);
    if (v.handleGrowth > allowedGrowthPercent)
      v.failures << QString("open handles grew %1 %").arg(v.handleGrowth, 0, 'f', 1);
    if (restAtEnd.activeTimers > restAfterWarmup.activeTimers)
      v.failures << QString("running timers at rest grew from %1 to %2")
                        .arg(restAfterWarmup.activeTimers)
                        .arg(restAtEnd.activeTimers);
  }
  v.lines << QString("errors: %1").arg(errors);
  v.lines << QString("left queued at rest: %1 requests, %2 running timers")
                 .arg(restAtEnd.pendingReplies)
                 .arg(restAtEnd.activeTimers);
  if (errors > 0) v.failures << QString("%1 errors").arg(errors);
  if (restAtEnd.pendingReplies > 0)
    v.failures << QString("%1 requests still open at rest").arg(restAtEnd.pendingReplies);
  return v;
}

}  // namespace zorva::soak
