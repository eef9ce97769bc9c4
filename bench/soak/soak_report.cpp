/*
 * Turns the samples and rest snapshots of a soak run into text and a verdict. judge() finds the
 * first sample past the warm-up, compares medians from both ends of the measured stretch through
 * growthPercent(), then checks the two rest snapshots against each other. The summary goes to
 * lines, and a single entry in failures means the goal was missed.
 */
#include "soak_report.h"

#include <algorithm>

namespace zorva::soak {

QString minuteLine(const MinuteSample& s) {
  // Each arg() fills the lowest-numbered marker still left, so the calls must keep the order of
  // the markers.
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
  // A baseline of zero cannot be divided by, so any rise from it counts as 100 % and no rise as 0.
  // Otherwise 200 to 210 gives 5.0, and a fall gives a negative figure.
  if (baseline <= 0) return last > 0 ? 100.0 : 0.0;
  return (last - baseline) * 100.0 / baseline;
}

namespace {

// The classes of the UI thread that hold more objects now than at the baseline, most first.
QStringList grownClasses(const ObjectCensus::Snapshot& from, const ObjectCensus::Snapshot& to) {
  std::vector<std::pair<int, QString>> grown;
  for (const auto& [name, count] : to.byClass) {
    const auto was = from.byClass.find(name);
    // A class missing from the earlier snapshot counts from 0, so its whole count is growth.
    const int delta = count - (was == from.byClass.end() ? 0 : was->second);
    if (delta > 0) grown.emplace_back(delta, name);
  }
  std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList out;
  // Only the ten largest increases are named; classes with equal growth come in no fixed order.
  for (std::size_t i = 0; i < grown.size() && i < 10; ++i)
    out << QString("%1 +%2").arg(grown[i].second).arg(grown[i].first);
  return out;
}

// The median of up to three samples from `first` on, so one sample taken in
// the middle of a page build does not decide.
template <typename F>
double medianOfThree(std::vector<MinuteSample>::const_iterator first,
                     std::vector<MinuteSample>::const_iterator end, F value) {
  std::vector<double> values;
  for (auto it = first; it != end && values.size() < 3; ++it) values.push_back(value(*it));
  std::sort(values.begin(), values.end());
  // Of three values this is the middle one, of two the larger: 100 and 140 give 140. The range
  // must hold at least one sample, which judge() ensures before calling.
  return values[values.size() / 2];
}

}  // namespace

Verdict judge(const std::vector<MinuteSample>& samples, int warmupMinutes,
              const ObjectCensus::Snapshot& restAfterWarmup, const ObjectCensus::Snapshot& restAtEnd,
              int errors, double allowedGrowthPercent) {
  Verdict v;
  const auto baseline = std::find_if(samples.begin(), samples.end(), [warmupMinutes](const MinuteSample& s) {
    return s.minute >= warmupMinutes;
  });
  // The end() test comes first because back() must not be called on an empty list. If the baseline
  // is also the last minute there is nothing to compare, and the growth figures stay 0.
  if (baseline == samples.end() || baseline->minute == samples.back().minute) {
    v.failures << QString("the run ended before a minute after the %1-minute warm-up").arg(warmupMinutes);
  } else {
    const MinuteSample& last = samples.back();
    // The tail never reaches back past the baseline, so warm-up samples stay out. With minutes 5
    // to 8 measured, the first window is 5, 6, 7 and the tail 6, 7, 8.
    const auto tail = samples.end() - std::min<std::ptrdiff_t>(3, samples.end() - baseline);
    const auto rss = [](const MinuteSample& s) { return double(s.figures.residentKb); };
    const auto fds = [](const MinuteSample& s) { return double(s.figures.openFiles); };
    const double rssFrom = medianOfThree(baseline, samples.end(), rss),
                 rssTo = medianOfThree(tail, samples.end(), rss);
    const double fdsFrom = medianOfThree(baseline, samples.end(), fds),
                 fdsTo = medianOfThree(tail, samples.end(), fds);
    v.memoryGrowth = growthPercent(rssFrom, rssTo);
    v.handleGrowth = growthPercent(fdsFrom, fdsTo);
    v.lines
        << QString(
               "resident memory (median of three minutes): %1 kB from minute %2, %3 kB to minute %4: %5 %")
               .arg(rssFrom, 0, 'f', 0)
               .arg(baseline->minute)
               .arg(rssTo, 0, 'f', 0)
               .arg(last.minute)
               .arg(v.memoryGrowth, 0, 'f', 1);
    v.lines << QString("open handles (median of three minutes): %1 from minute %2, %3 to minute %4: %5 %")
                   .arg(fdsFrom, 0, 'f', 0)
                   .arg(baseline->minute)
                   .arg(fdsTo, 0, 'f', 0)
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
    // Grown classes are only named in the summary; they add no failure by themselves.
    if (const QStringList grown = grownClasses(restAfterWarmup, restAtEnd); !grown.isEmpty())
      v.lines << "UI-thread objects grown at rest: " + grown.join(", ");
    // Growth equal to the limit still passes: at the default, exactly 5.0 % is accepted.
    if (v.memoryGrowth > allowedGrowthPercent)
      v.failures << QString("resident memory grew %1 %").arg(v.memoryGrowth, 0, 'f', 1);
    if (v.handleGrowth > allowedGrowthPercent)
      v.failures << QString("open handles grew %1 %").arg(v.handleGrowth, 0, 'f', 1);
    // Timers get no tolerance: one more than after the warm-up fails the run.
    if (restAtEnd.activeTimers > restAfterWarmup.activeTimers)
      v.failures << QString("running timers at rest grew from %1 to %2")
                        .arg(restAfterWarmup.activeTimers)
                        .arg(restAtEnd.activeTimers);
  }
  // These checks also apply to a run too short for a baseline.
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
