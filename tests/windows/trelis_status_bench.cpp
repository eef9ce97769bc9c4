// The round trip of a status call through bridge_dispatch against the fake
// tunnel service running as the registered Windows service: the figure of
// BM_StatusRoundTrip in tests/bridge/bench, for the Windows transport.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "fake_leaf_process.h"
#include "trelis.h"

namespace {

// One slot holds the latest reply, and g_lock guards both it and g_have, so calls must run one at
// a time.
std::mutex g_lock;
std::condition_variable g_cv;
std::vector<std::uint8_t> g_reply;
bool g_have = false;

// Copies the bytes under the lock, so the waiting caller doesn't depend on data once this returns.
bool post(int64_t, const uint8_t* data, int32_t length) {
  std::lock_guard guard(g_lock);
  g_reply.assign(data, data + length);
  g_have = true;
  g_cv.notify_all();
  return true;
}

std::vector<std::uint8_t> call(int id, const std::vector<std::uint8_t>& args) {
  {
    // Cleared before dispatch, since clearing it afterwards could erase a reply that had already
    // arrived. The lock is dropped before dispatching so that post can take it, even on this same
    // thread.
    std::lock_guard guard(g_lock);
    g_have = false;
  }
  auto n = static_cast<int32_t>(args.size());
  uint8_t* buffer = trelis_buffer_alloc(n);
  if (n > 0) std::memcpy(buffer, args.data(), args.size());
  bridge_dispatch(id, 1, buffer, n, n);
  std::unique_lock guard(g_lock);
  // The predicate also covers a reply posted before the wait began, and spurious wake-ups.
  g_cv.wait(guard, [] { return g_have; });
  return g_reply;
}

}  // namespace

int main(int argc, char** argv) {
  int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
  FakeLeafProcess service;
  service.start();
  trelis_register_post_message(&post, nullptr);
  auto connected = call(11, {});
  if (connected.empty() || connected[0] != 0) {
    std::fprintf(stderr, "connect failed\n");
    return 1;
  }
  std::vector<std::uint8_t> args(connected.begin() + 1, connected.begin() + 9);  // the handle
  std::uint64_t handle = 0;
  // The handle is little-endian: bytes 1, 2 and then six zeros give 1 + 2 * 256 = 513.
  for (int i = 0; i < 8; ++i) handle |= static_cast<std::uint64_t>(args[i]) << (8 * i);
  std::vector<double> micros;
  for (int i = 0; i < calls + 50; ++i) {
    client_handle_retain(handle);
    // Started after the retain, so the figure covers buffer allocation, dispatch and the wake-up
    // of this thread.
    auto start = std::chrono::steady_clock::now();
    auto reply = call(9, args);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (reply.empty() || reply[0] != 0) {
      std::fprintf(stderr, "status failed\n");
      return 1;
    }
    if (i >= 50) micros.push_back(us);  // the first calls warm the caches
  }
  client_handle_retain(handle);
  call(2, args);
  client_handle_release(handle);
  // The percentiles index the sorted samples: with 2000, p50 is element 1000 and p99 element 1980.
  std::sort(micros.begin(), micros.end());
  std::printf("status round trip through bridge_dispatch under wine: p50 %.1f us, p99 %.1f us (%zu calls)\n",
              micros[micros.size() / 2], micros[std::min(micros.size() - 1, micros.size() * 99 / 100)],
              micros.size());
  return 0;
}
