// The proof-of-work search against OpenSSL's raw SHA-256 on inputs of the same
// length (challenge + decimal nonce), single-thread and on all cores. The
// summary at the end gives solver / raw and the all-core scaling.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/network/pow_challenge_solver.h"

namespace {

using zorva::PowChallengeSolver;

// 32 characters, like the backend's challenges; with a 7-digit nonce the input is 39 bytes.
const std::string kChallenge = "9f86d081884c7d659a2feaa0c55ad015";
constexpr size_t kInputLength = 32 + 7;

int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

uint64_t rawHashes(uint64_t count, unsigned seed) {
  unsigned char input[kInputLength];
  std::copy(kChallenge.begin(), kChallenge.end(), input);
  std::fill(input + kChallenge.size(), input + kInputLength, '0');
  unsigned char digest[SHA256_DIGEST_LENGTH];
  unsigned sink = seed;
  for (uint64_t i = 0; i < count; ++i) {
    input[kInputLength - 1] = static_cast<unsigned char>('0' + i % 10);
    input[kInputLength - 2] = static_cast<unsigned char>('0' + (i / 10) % 10);
    // The one-shot SHA256() goes through the EVP fetch on every call in OpenSSL 3 and is
    // several times slower; the plain context calls are the library's fastest path.
    SHA256_CTX ctx;
    SHA256_Init(&ctx);
    SHA256_Update(&ctx, input, kInputLength);
    SHA256_Final(digest, &ctx);
    sink += digest[0];
  }
  benchmark::DoNotOptimize(sink);
  return count;
}

void BM_RawSha256(benchmark::State& state) {
  const int threads = state.range(0) == 0 ? cores() : static_cast<int>(state.range(0));
  constexpr uint64_t perThread = 1 << 20;
  uint64_t total = 0;
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([t] { rawHashes(perThread, static_cast<unsigned>(t)); });
    for (auto& t : pool) t.join();
    total += perThread * static_cast<uint64_t>(threads);
  }
  state.counters["hashes"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_RawSha256)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every candidate below the found nonce was hashed, so nonce + 1 counts the useful hashes
// (the parallel search may hash a little more, which only lowers its figure).
void BM_Solver(benchmark::State& state) {
  const int threads = state.range(0) == 0 ? cores() : static_cast<int>(state.range(0));
  const int difficulty = threads == 1 ? 20 : 24;
  uint64_t total = 0;
  int round = 0;
  for (auto _ : state) {
    const QString challenge =
        QString::fromStdString(kChallenge.substr(0, 28)) + QString("%1").arg(round++, 4, 10, QChar('0'));
    const QString nonce = PowChallengeSolver::solveChallengeSync(challenge, difficulty, threads);
    total += nonce.toULongLong() + 1;
  }
  state.counters["hashes"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_Solver)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Prints the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      auto it = r.counters.find("hashes");
      if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double raw1 = rates["BM_RawSha256/1/real_time"];
    const double rawN = rates["BM_RawSha256/0/real_time"];
    const double s1 = rates["BM_Solver/1/min_time:3.000/real_time"];
    const double sN = rates["BM_Solver/0/min_time:3.000/real_time"];
    if (raw1 <= 0 || s1 <= 0) return;
    std::printf("\nSHA-256 of %zu bytes, %d cores\n", kInputLength, cores());
    std::printf("raw single thread      %8.2f M/s\n", raw1 / 1e6);
    std::printf("raw all threads        %8.2f M/s\n", rawN / 1e6);
    std::printf("solver single thread   %8.2f M/s  = %.2f x raw single (goal 0.90)\n", s1 / 1e6, s1 / raw1);
    std::printf("solver all threads     %8.2f M/s  = %.2f x cores x raw single (goal 0.80)\n", sN / 1e6,
                sN / (cores() * raw1));
    if (rawN > 0) std::printf("solver all threads     = %.2f x raw all threads (same load)\n", sN / rawN);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
