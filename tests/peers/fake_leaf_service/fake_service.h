// A stand-in for the tunnel service: serves the pipe protocol (version 3)
// on this platform's transport, with switches for the ways a service can
// break it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_options.h"
#include "fake_pipe.h"

class FakeService {
 public:
  explicit FakeService(FakeOptions options);
  // Registers, listens, calls `on_ready` and serves until killed. Returns
  // an exit code when it cannot listen.
  int run(const std::function<void()>& on_ready = {});

 private:
  struct Connection;
  void serve(std::unique_ptr<PipeConnection> pipe);
  void handle_request(const std::shared_ptr<Connection>& c, const nlohmann::json& request);
  bool handshake(Connection& c);
  void log_line(const std::string& line);

  nlohmann::json status_json();
  nlohmann::json stats_json();
  nlohmann::json logs_json(std::uint64_t after, std::uint64_t limit);
  void append_log(const std::string& message);

  FakeOptions options_;
  std::mutex state_lock_;
  std::string state_ = "stopped";
  std::uint64_t status_revision_ = 1;
  std::uint64_t generation_ = 0;
  std::uint64_t sample_revision_ = 1;
  std::uint64_t log_revision_ = 1;
  std::uint64_t uplink_total_ = 0;
  struct Line {
    std::uint64_t sequence;
    int level;
    std::string message;
  };
  std::vector<Line> log_;
  std::uint64_t next_sequence_ = 1;
  std::mutex log_file_lock_;
  std::atomic<bool> events_fired_{false};  // events:N fires once
  std::atomic<int> configs_received_{0};
};
