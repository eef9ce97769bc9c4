// A status call through the application's trelis bindings against the fake
// tunnel service: from the UI thread's call to its resumption on the UI
// thread, across the library's threads and the queued reply.
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/trelis/trelis_library.h"
#include "fake_leaf_process.h"

namespace {

using zorva::trelis::ArgumentWriter;
using zorva::trelis::TrelisLibrary;

constexpr std::int32_t kClose = 2, kStatus = 9, kConnect = 11;

// The arguments are taken by value so they live in the coroutine's frame across the wait. `reply`
// and `done` must outlive the coroutine, and the flag is set last, so whoever sees it set also
// finds the reply in place.
QCoro::Task<> callOnce(TrelisLibrary* library, std::int32_t id, ArgumentWriter args, QByteArray* reply,
                       bool* done) {
  *reply = co_await library->call(id, std::move(args));
  *done = true;
}

// Calls and waits in the UI thread's event loop, as the application does.
QByteArray callAndWait(TrelisLibrary& library, std::int32_t id, ArgumentWriter args) {
  QByteArray reply;
  bool done = false;
  // Held in a local until the flag is set; the function cannot return earlier, which keeps the two
  // locals the coroutine writes to alive.
  QCoro::Task<> task = callOnce(&library, id, std::move(args), &reply, &done);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return reply;
}

// Takes one more reference for every argument list, separate from the one the benchmark gives up
// with release() at its end.
ArgumentWriter handleArgument(TrelisLibrary& library, std::uint64_t handle) {
  library.retain(handle);
  ArgumentWriter args = library.arguments();
  args.u64(handle);
  return args;
}

void BM_StatusThroughTheBindings(benchmark::State& state) {
  FakeLeafProcess service;
  service.start();
  std::unique_ptr<TrelisLibrary> library = TrelisLibrary::open(TrelisLibrary::defaultPath());
  QByteArray connected = callAndWait(*library, kConnect, library->arguments());
  // A good reply is a zero status byte followed by an eight-byte handle, hence at least 9 bytes.
  // The size is tested first so that the index is valid.
  if (connected.size() < 9 || connected[0] != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::uint64_t handle = 0;
  // The handle is little-endian: bytes 02 01 and then zeros give 0x0102 = 258. The cast to uint8_t
  // stops a byte such as 0xFF from being sign-extended over the higher bits.
  for (int i = 0; i < 8; ++i) handle |= std::uint64_t(std::uint8_t(connected[1 + i])) << (8 * i);
  std::vector<double> micros;
  for (auto _ : state) {
    ArgumentWriter args = handleArgument(*library, handle);
    // Started after the arguments are built, so the percentiles leave out the retain and the
    // writing.
    auto start = std::chrono::steady_clock::now();
    QByteArray reply = callAndWait(*library, kStatus, std::move(args));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (reply.isEmpty() || reply[0] != 0) state.SkipWithError("status failed");
  }
  // Closing still needs the handle, so the release comes after it.
  callAndWait(*library, kClose, handleArgument(*library, handle));
  library->release(handle);
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    // For 2000 samples p50 is index 1000 and p99 index 1980.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}

BENCHMARK(BM_StatusThroughTheBindings)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application object comes first because callAndWait() runs its event loop.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
