// Provider reads and notifications: the hot paths of every view update.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "platform/async/microtask.h"
#include "platform/state/state.h"

namespace {

using namespace zorva;

// The notifier under test. It starts at 0, and set() only forwards to setState, so the timings
// cover the container's work and not the notifier's.
class Counter : public Notifier<int> {
 public:
  int build() override { return 0; }
  void set(int v) { setState(v); }
};
const NotifierProvider<Counter> counter{"counter"};
const Provider<int> doubled{"doubled", [](Ref ref) { return ref.watch(counter) * 2; }};
const Provider<int> plain{"plain", [](Ref) { return 1; }};

// The read before the loop makes the first build happen untimed.
void BM_ReadBuiltProvider(benchmark::State& state) {
  ProviderContainer c;
  c.read(plain);
  for (auto _ : state) benchmark::DoNotOptimize(c.read(plain));
}
BENCHMARK(BM_ReadBuiltProvider);

void BM_NotifyListeners(benchmark::State& state) {
  ProviderContainer c;
  std::vector<Subscription> subs;
  long sum = 0;
  // subs holds on to every subscription until the benchmark ends, with 1, 16 or 256 of them.
  for (int i = 0; i < state.range(0); ++i) subs.push_back(c.listen(counter, [&](auto, int v) { sum += v; }));
  auto n = c.read(counter.notifier());
  int v = 0;
  // Counting up from 1 makes each value differ from the one before and from the initial 0, so no
  // iteration sets an unchanged state.
  for (auto _ : state) n->set(++v);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_NotifyListeners)->Arg(1)->Arg(16)->Arg(256);

void BM_DependentRebuild(benchmark::State& state) {
  ProviderContainer c;
  auto sub = c.listen(doubled, [](auto, int) {});
  auto n = c.read(counter.notifier());
  int v = 0;
  for (auto _ : state) {
    n->set(++v);
    // The flush sits inside the timed loop, so work that set() leaves pending is charged to the
    // same iteration.
    c.flush();
  }
}
BENCHMARK(BM_DependentRebuild);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
