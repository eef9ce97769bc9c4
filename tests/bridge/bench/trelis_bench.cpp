// The bounded JSON reader against nlohmann-json and simdjson on the same
// inputs, and the round trip of a status call through the C interface.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_leaf_process.h"
#include "json_reader.h"
#include "trelis.h"

namespace {

std::string status_event() {
  return R"({"type":"event","payload":{"event":"status_changed","data":{"status_revision":4182,"state":"running","generation":17,"started_at":1700000000,"last_error":null}}})";
}

std::string log_snapshot() {
  std::string s =
      R"({"type":"response","payload":{"id":9,"result":{"kind":"logs","data":{"log_revision":88,"reset":false,"cursor":1000,"entries":[)";
  for (int i = 1; i <= 1000; ++i) {
    if (i > 1) s += ",";
    s += R"({"sequence":)" + std::to_string(i) +
         R"(,"level":3,"message":"[outbound/vless] connection to 203.0.113.)" + std::to_string(i % 250) +
         R"(:443 established in 42ms"})";
  }
  return s + "]}}}}";
}

// A start request carrying an 8 MiB configuration, JSON inside a string.
std::string config_frame() {
  std::string inner =
      R"({\"outbounds\":[{\"type\":\"vless\",\"server\":\"203.0.113.7\",\"port\":443,\"uuid\":\"0f6c3f9e-8d7a-4b2c-9e1f-5a6b7c8d9e0f\"}],\n)";
  std::string s = R"({"id":2,"method":"start","params":{"config":")";
  while (s.size() < 8 * 1024 * 1024) s += inner;
  return s + "\"}}";
}

const std::string& input(int which) {
  static const std::string inputs[] = {status_event(), log_snapshot(), config_frame()};
  return inputs[which];
}

const char* kNames[] = {"status_event", "log_snapshot_1000", "config_8MiB"};

void BM_SensitiveReader(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = leaf::json::parse_sensitive_json(text);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(kNames[state.range(0)]);
}

void BM_Nlohmann(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(kNames[state.range(0)]);
}

void BM_Simdjson(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto doc = parser.parse(padded);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(kNames[state.range(0)]);
}

BENCHMARK(BM_SensitiveReader)->DenseRange(0, 2);
BENCHMARK(BM_Nlohmann)->DenseRange(0, 2);
BENCHMARK(BM_Simdjson)->DenseRange(0, 2);

std::mutex g_lock;
std::condition_variable g_cv;
std::vector<std::uint8_t> g_reply;
bool g_have = false;

bool post(int64_t, const uint8_t* data, int32_t length) {
  std::lock_guard guard(g_lock);
  g_reply.assign(data, data + length);
  g_have = true;
  g_cv.notify_all();
  return true;
}

std::vector<std::uint8_t> call(int id, const std::vector<std::uint8_t>& args) {
  {
    std::lock_guard guard(g_lock);
    g_have = false;
  }
  auto n = static_cast<int32_t>(args.size());
  uint8_t* buffer = trelis_buffer_alloc(n);
  if (n > 0) std::memcpy(buffer, args.data(), args.size());
  bridge_dispatch(id, 1, buffer, n, n);
  std::unique_lock guard(g_lock);
  g_cv.wait(guard, [] { return g_have; });
  return g_reply;
}

void BM_StatusRoundTrip(benchmark::State& state) {
  FakeLeafProcess service;
  service.start();
  trelis_register_post_message(&post, nullptr);
  auto connected = call(11, {});
  if (connected.empty() || connected[0] != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::uint64_t handle = 0;
  for (int i = 0; i < 8; ++i) handle |= static_cast<std::uint64_t>(connected[1 + i]) << (8 * i);
  std::vector<std::uint8_t> args(8);
  for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(handle >> (8 * i));
  std::vector<double> micros;
  for (auto _ : state) {
    client_handle_retain(handle);
    auto start = std::chrono::steady_clock::now();
    auto reply = call(9, args);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (reply.empty() || reply[0] != 0) state.SkipWithError("status failed");
  }
  client_handle_retain(handle);
  call(2, args);
  client_handle_release(handle);
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}

BENCHMARK(BM_StatusRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("ZORVA_BIN_DIR") == nullptr) {
    std::string self = argv[0];
    setenv("ZORVA_BIN_DIR", self.substr(0, self.find_last_of('/')).c_str(), 0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
