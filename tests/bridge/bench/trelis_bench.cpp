// The bounded JSON reader against nlohmann-json and simdjson on the same
// inputs, and the round trip of a status call through the C interface.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "build_version.h"
#include "fake_leaf_process.h"
#include "json_reader.h"
#include "leaf_service_session.h"
#include "service_protocol.h"
#include "service_registry.h"
#include "trelis.h"

namespace {

std::string status_event() {
  return R"({"type":"event","payload":{"event":"status_changed","data":{"status_revision":4182,"state":"running","generation":17,"started_at":1700000000,"last_error":null}}})";
}

// Builds 1000 entries, with a comma before each one but the first. The modulo keeps the last part
// of the address between 0 and 249.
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

// The texts are built on first use and kept, so the timed loops never include building them. The
// index follows the order of kNames.
const std::string& input(int which) {
  static const std::string inputs[] = {status_event(), log_snapshot(), config_frame()};
  return inputs[which];
}

// These names serve twice: as run labels, and as the keys under which the reporter looks up
// results. Their order must match the texts in input.
const char* kNames[] = {"status_event", "log_snapshot_1000", "config_8MiB"};

void BM_SensitiveReader(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = leaf::json::parse_sensitive_json(text);
    // Keeps the result observable, so the compiler cannot drop the parse as unused work.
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
  // simdjson may read a little past the end of the text and needs padding there. The padded copy
  // and the parser are made outside the loop, so the copy is not timed and the parser's buffers
  // are reused between iterations.
  simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto doc = parser.parse(padded);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(kNames[state.range(0)]);
}

// The range runs the arguments 0, 1 and 2, one for each text.
BENCHMARK(BM_SensitiveReader)->DenseRange(0, 2);
BENCHMARK(BM_Nlohmann)->DenseRange(0, 2);
BENCHMARK(BM_Simdjson)->DenseRange(0, 2);

std::mutex g_lock;
std::condition_variable g_cv;
// A single slot for the latest reply, guarded by g_lock together with g_have. It can serve only
// one outstanding call at a time.
std::vector<std::uint8_t> g_reply;
bool g_have = false;

// The port is ignored, because the calls here run one after another and share the one slot.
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
    // Must be cleared before the dispatch. The reply can arrive on another thread before this one
    // starts to wait, and clearing the flag later would lose it.
    g_have = false;
  }
  auto n = static_cast<int32_t>(args.size());
  uint8_t* buffer = trelis_buffer_alloc(n);
  if (n > 0) std::memcpy(buffer, args.data(), args.size());
  bridge_dispatch(id, 1, buffer, n, n);
  std::unique_lock guard(g_lock);
  // The condition covers both a reply that came before the wait and a spurious wakeup.
  g_cv.wait(guard, [] { return g_have; });
  return g_reply;
}

// Connects through the library to a fake service, then times one status call per iteration, from
// argument copy to received reply. Its samples are kept one by one, since the framework's own mean
// would not show the percentiles.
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
  // Byte 0 of the reply is the tag checked above; bytes 1 to 8 hold the handle, lowest byte first.
  // The next loop writes it back in the same order as the argument of later calls.
  for (int i = 0; i < 8; ++i) handle |= static_cast<std::uint64_t>(connected[1 + i]) << (8 * i);
  std::vector<std::uint8_t> args(8);
  for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(handle >> (8 * i));
  std::vector<double> micros;
  for (auto _ : state) {
    // Done before the clock starts, so that the retain is not part of the measured time.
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
    // With 2000 sorted samples the median is index 1000 and the 99th percentile index 1980. The
    // minimum keeps the index within the vector.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}

BENCHMARK(BM_StatusRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A socket may accept fewer bytes than offered, so the loop moves on by what was taken. It stops
// without a report when a write fails.
void write_all(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w <= 0) return;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Collects exactly n bytes across short reads. It returns false on an error or when the peer
// closes first, and true at once when n is 0.
bool read_all(int fd, std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, data, n);
    if (r <= 0) return false;
    data += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// Sends one request and reads one answer, each as a 4-byte length followed by the body. Success
// means that a whole answer arrived; its content is not examined.
bool exchange(int fd, const leaf::api::ServiceRequest& request) {
  auto encoded = leaf::api::encode_request(request);
  if (!encoded.ok()) return false;
  const auto& frame = std::get<leaf::api::FrameBuffer>(encoded.outcome);
  std::vector<std::uint8_t> out(4 + frame.size());
  auto header = leaf::api::frame_header(static_cast<std::uint32_t>(frame.size()));
  std::memcpy(out.data(), header.data(), 4);
  std::memcpy(out.data() + 4, frame.data(), frame.size());
  write_all(fd, out.data(), out.size());
  std::uint8_t in_header[4];
  if (!read_all(fd, in_header, 4)) return false;
  // The length comes lowest byte first: 2C 01 00 00 is 300. The top byte is widened to unsigned
  // before its shift, because a value of 128 or more would otherwise reach the sign bit of an int.
  std::uint32_t length =
      in_header[0] | in_header[1] << 8 | in_header[2] << 16 | std::uint32_t(in_header[3]) << 24;
  std::vector<std::uint8_t> body(length);
  return read_all(fd, body.data(), length);
}

// The floor: the same status query on a blocking socket, without the
// library's runtime.
void BM_ServiceRoundTrip(benchmark::State& state) {
  FakeLeafProcess service;
  service.start();
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = leaf::client::registry::pipe_socket_path(leaf::client::kPipeName);
  // The address starts zeroed and the last byte is left out of the copy, so the path stays
  // null-terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !exchange(fd, [] {
        // The greeting has to be answered before the status queries start. It has its own request
        // id, and the queries count up from kFirstRequestId.
        auto hello = leaf::api::ServiceRequest::hello(leaf::client::build_client_version());
        hello.id = leaf::client::kHelloRequestId;
        return hello;
      }())) {
    state.SkipWithError("handshake failed");
    ::close(fd);
    return;
  }
  std::vector<double> micros;
  std::uint64_t id = leaf::client::kFirstRequestId;
  for (auto _ : state) {
    auto request = leaf::api::ServiceRequest::of(leaf::api::Method::GetStatus);
    request.id = id++;
    // The request object is built before the clock starts, but its encoding happens inside
    // exchange and is measured.
    auto start = std::chrono::steady_clock::now();
    if (!exchange(fd, request)) state.SkipWithError("status failed");
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}

BENCHMARK(BM_ServiceRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The console table, followed by the reader's speed relative to the other
// two parsers on each input (above 1 means faster than that parser).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Failed runs are left out, and so are the two round-trip benchmarks, which set no label.
      if (run.error_occurred || run.report_label.empty()) continue;
      auto key = std::make_pair(run.run_name.function_name, run.report_label);
      if (run.run_type == Run::RT_Aggregate) {
        // Of the aggregates only the median is kept, since time_of prefers it over the single
        // samples.
        if (run.aggregate_name == "median") medians_[key] = run.GetAdjustedCPUTime();
      } else {
        samples_[key].push_back(run.GetAdjustedCPUTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    bool header = false;
    for (const char* input : kNames) {
      double reader = time_of("BM_SensitiveReader", input);
      if (reader <= 0) continue;
      // The heading waits for the first input with a reader time, so a run filtered to other
      // benchmarks prints no empty table.
      if (!header) {
        std::printf("\nBounded reader speed relative to (same input, CPU time):\n");
        header = true;
      }
      std::printf("  %-20s", input);
      for (auto [family, name] :
           {std::pair{"BM_Simdjson", "simdjson"}, std::pair{"BM_Nlohmann", "nlohmann"}}) {
        double other = time_of(family, input);
        // Times are divided the other way round to give a speed: 30 for the other parser against
        // 15 for the reader prints 2.00x.
        if (other > 0) std::printf("  %6.2fx %s", other / reader, name);
      }
      std::printf("\n");
    }
    ConsoleReporter::Finalize();
  }

 private:
  // The median over repetitions when there were several, else the one run.
  double time_of(const std::string& family, const std::string& input) {
    auto key = std::make_pair(family, input);
    if (auto m = medians_.find(key); m != medians_.end()) return m->second;
    auto s = samples_.find(key);
    // Zero stands for "not measured"; both callers test for a positive time before they use it.
    if (s == samples_.end() || s->second.empty()) return 0;
    std::vector<double> v = s->second;
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper of the two middle values: index 2 of 4.
    return v[v.size() / 2];
  }

  std::map<std::pair<std::string, std::string>, double> medians_;
  std::map<std::pair<std::string, std::string>, std::vector<double>> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  // Set before any benchmark runs, and only when the caller has not chosen a directory. The
  // fallback is the directory part of the program's own path.
  if (std::getenv("ZORVA_BIN_DIR") == nullptr) {
    std::string self = argv[0];
    setenv("ZORVA_BIN_DIR", self.substr(0, self.find_last_of('/')).c_str(), 0);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
