/*
 * Plays the service side of a length-prefixed JSON protocol and misbehaves on request. run()
 * accepts clients and gives each a detached thread in serve(), which does the handshake and then
 * answers frames one at a time, while a second thread may send periodic stats. The tunnel state,
 * revisions and log are shared by the connections and changed under state_lock_, whereas each
 * connection's write_lock keeps its own frames whole. Modes from FakeOptions decide where a normal
 * reply is altered, delayed or withheld.
 */
#include "fake_service.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "build_version.h"
#include "fake_pipe.h"

using nlohmann::json;

// One client's pipe with the lock that serialises its writers. It is held by shared_ptr, because a
// late answer's thread may still need it after serve() has finished.
struct FakeService::Connection {
  std::unique_ptr<PipeConnection> pipe;
  std::mutex write_lock;
  bool closed = false;

  // A frame with the announced length `length` and the given body.
  bool send_raw(std::uint32_t length, const std::string& body) {
    // Header and body go out under one lock, so a frame from the ticker or a late answer cannot
    // land between them.
    std::lock_guard guard(write_lock);
    if (closed) return false;
    // The length is little-endian: a body of 300 bytes gets the header 2C 01 00 00.
    unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                               static_cast<unsigned char>(length >> 16),
                               static_cast<unsigned char>(length >> 24)};
    return pipe->write_all(header, 4) && pipe->write_all(body.data(), body.size());
  }
  bool send(const std::string& body) { return send_raw(static_cast<std::uint32_t>(body.size()), body); }
  bool read_frame(std::string& body) {
    unsigned char header[4];
    if (!pipe->read_all(header, 4)) return false;
    std::uint32_t n =
        header[0] | header[1] << 8 | header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;
    // Checked before the resize, so a bogus length cannot trigger a huge allocation. The caller
    // sees the same false as for an ended stream.
    if (n == 0 || n > 16842752) return false;
    body.resize(n);
    return pipe->read_all(body.data(), n);
  }
  // Waits for a frame in progress, after which further sends return false. A second call leaves
  // the pipe alone, so serve() can close again after an action already has.
  void close_now(bool disconnect = false) {
    std::lock_guard guard(write_lock);
    if (!closed) disconnect ? pipe->disconnect() : pipe->shut_down();
    closed = true;
  }
};

namespace {

std::string response(std::uint64_t id, const json& result) {
  return json{{"type", "response"}, {"payload", {{"id", id}, {"result", result}}}}.dump();
}

std::string event(const std::string& name, const json& data) {
  return json{{"type", "event"}, {"payload", {{"event", name}, {"data", data}}}}.dump();
}

// Pads a JSON object text with an unknown member to exactly `size` bytes.
std::string padded(std::string body, std::size_t size) {
  // The empty member costs 9 bytes. Padding the 8-byte {"id":1} to 20 therefore takes 3 x's and
  // gives {"id":1,"pad":"xxx"}. A body with no room for the member comes back unchanged.
  const std::size_t overhead = std::strlen(",\"pad\":\"\"");
  if (body.size() + overhead > size) return body;
  std::string pad(size - body.size() - overhead, 'x');
  // Goes in just before the closing brace; the leading comma needs an object that already has a
  // member.
  body.insert(body.size() - 1, ",\"pad\":\"" + pad + "\"");
  return body;
}

// Everything after the first colon: error:busy:try later gives busy:try later, and an action
// without a colon gives an empty string.
std::string action_arg(const std::string& action) {
  auto colon = action.find(':');
  return colon == std::string::npos ? std::string() : action.substr(colon + 1);
}

}  // namespace

FakeService::FakeService(FakeOptions options) : options_(std::move(options)) {}

void FakeService::log_line(const std::string& line) {
  if (options_.log_path.empty()) return;
  // Connection threads log concurrently. Opening in append mode for each line means it has reached
  // the file when the call returns.
  std::lock_guard guard(log_file_lock_);
  std::ofstream out(options_.log_path, std::ios::app);
  out << line << "\n";
}

json FakeService::status_json() {
  json s = {{"status_revision", status_revision_}, {"state", state_}, {"generation", generation_}};
  if (state_ == "running") s["started_at"] = 1700000000;
  return s;
}

json FakeService::stats_json() {
  bool running = state_ == "running";
  // runtime_epoch is null unless the tunnel runs, while the totals keep their values after a stop.
  return {{"sample_revision", sample_revision_}, {"runtime_epoch", running ? json(generation_) : json()},
          {"traffic_available", running},        {"connections_in", running ? 1 : 0},
          {"connections_out", running ? 3 : 0},  {"uplink", running ? 1200 : 0},
          {"downlink", running ? 5400 : 0},      {"uplink_total", uplink_total_},
          {"downlink_total", uplink_total_ * 4}};
}

// Picks lines with a sequence above `after`, oldest first: with 1 to 5 stored, after 2 and limit 2
// select 3 and 4. A limit of 0 selects none.
json FakeService::logs_json(std::uint64_t after, std::uint64_t limit) {
  json entries = json::array();
  for (const Line& l : log_) {
    if (l.sequence <= after) continue;
    if (entries.size() >= limit) break;
    entries.push_back({{"sequence", l.sequence}, {"level", l.level}, {"message", l.message}});
  }
  return {{"log_revision", log_revision_},
          {"reset", false},
          {"cursor", next_sequence_ - 1},
          {"entries", entries}};
}

void FakeService::append_log(const std::string& message) {
  // clear_logs empties log_ but leaves next_sequence_ alone, so a sequence number is not reused.
  log_.push_back(Line{next_sequence_++, 3, message});
  ++log_revision_;
}

// Returns true only for ok and size:N, the modes in which serve() goes on to read requests. The
// others end the connection, with or without a reply.
bool FakeService::handshake(Connection& c) {
  std::string body;
  if (!c.read_frame(body)) return false;
  json hello = json::parse(body, nullptr, false);
  std::uint64_t id = hello.value("id", 0ull);
  std::string method = hello.value("method", "");
  log_line("frame " + std::to_string(id) + " " + method);
  std::string client_version = hello.contains("params") ? hello["params"].value("client_version", "") : "";
  std::string mode = options_.hello;
  std::string server_version = leaf::client::build_client_version();
  json caps = {{"hot_reload", true}, {"logs", true}, {"stats", true}};
  json result = {
      {"kind", "hello"},
      {"data", {{"protocol_version", 3}, {"server_version", server_version}, {"capabilities", caps}}}};
  if (mode == "silent") {
    // Holds the connection open without an answer, so the client meets its own timeout and not an
    // end of stream.
    std::this_thread::sleep_for(std::chrono::hours(1));
    return false;
  }
  if (mode == "close") return false;
  if (mode == "event-first") {
    std::lock_guard guard(state_lock_);
    c.send(event("status_changed", status_json()));
    return false;
  }
  if (mode == "wrong-id") id = 2;
  if (mode == "wrong-version") result["data"]["protocol_version"] = 4;
  if (mode == "wrong-build") {
    std::string& v = result["data"]["server_version"].get_ref<std::string&>();
    // Changes one character, and to one that is sure to differ: ')' becomes ']' and anything else
    // becomes ')'.
    v.back() = v.back() == ')' ? ']' : ')';
  }
  if (mode == "wrong-kind") result = {{"kind", "ack"}};
  std::string reply;
  if (mode == "both") {
    reply =
        json{{"type", "response"},
             {"payload", {{"id", id}, {"result", result}, {"error", {{"code", "busy"}, {"message", "x"}}}}}}
            .dump();
  } else if (mode == "neither") {
    reply = json{{"type", "response"}, {"payload", {{"id", id}}}}.dump();
  } else if (mode == "error") {
    reply =
        json{{"type", "response"},
             {"payload", {{"id", id}, {"error", {{"code", "incompatible_version"}, {"message", "too old"}}}}}}
            .dump();
  } else {
    reply = response(id, result);
  }
  if (mode.rfind("size:", 0) == 0) reply = padded(reply, std::stoul(action_arg(mode)));
  if (!c.send(reply)) return false;
  return mode == "ok" || mode.rfind("size:", 0) == 0;
}

// Logs the request, saves its config, then either lets an action cut it short or updates the
// state, builds the reply and sends it after the events. It takes the shared_ptr so that a late
// answer can keep the connection alive.
void FakeService::handle_request(const std::shared_ptr<Connection>& cp, const json& request) {
  Connection& c = *cp;
  std::uint64_t id = request.value("id", 0ull);
  std::string method = request.value("method", "");
  log_line("frame " + std::to_string(id) + " " + method);
  if ((method == "start" || method == "reload") && !options_.config_prefix.empty()) {
    const json& params = request.contains("params") ? request["params"] : json::object();
    // Binary mode keeps line endings as received. The counter belongs to the service, so numbering
    // continues across connections.
    std::ofstream out(options_.config_prefix + "." + std::to_string(++configs_received_), std::ios::binary);
    out << params.value("config", "");
  }
  auto it = options_.on.find(method);
  std::string action = it == options_.on.end() ? "" : it->second;
  // The part before the first colon: events:3 gives events. With no action configured this is
  // empty and the normal reply goes out.
  std::string kind = action.substr(0, action.find(':'));

  // The actions up to the state lock return before the method takes effect, so a start answered
  // this way leaves the tunnel state as it was.
  if (kind == "silent") return;
  if (kind == "close" || kind == "close-after-read" || kind == "disconnect") {
    c.close_now(kind == "disconnect");
    return;
  }
  if (kind == "zero-length") {
    c.send_raw(0, "");
    return;
  }
  if (kind == "bad-utf8") {
    // The announced length is right and only the text is broken, as byte FF never occurs in valid
    // UTF-8.
    c.send("{\"ty\xff\":1}");
    return;
  }

  json result;
  // Filled under state_lock_ but sent after its release, so a client that is slow to read does not
  // hold up the others.
  std::vector<std::string> events;
  {
    std::lock_guard guard(state_lock_);
    if (method == "start" || method == "reload") {
      state_ = "running";
      ++generation_;
      ++status_revision_;
      append_log(method == "start" ? "tunnel core started" : "tunnel core reloaded");
      result = {{"kind", "ack"}};
      events.push_back(event("status_changed", status_json()));
      // append_log has already advanced the counter, so the new line's number is one less: 7 when
      // next_sequence_ is 8.
      events.push_back(
          event("logs_appended", {{"log_revision", log_revision_},
                                  {"entries", json::array({{{"sequence", next_sequence_ - 1},
                                                            {"level", 3},
                                                            {"message", log_.back().message}}})}}));
    } else if (method == "stop") {
      state_ = "stopped";
      ++status_revision_;
      append_log("tunnel core stopped");
      result = {{"kind", "ack"}};
      events.push_back(event("status_changed", status_json()));
    } else if (method == "clear_logs") {
      log_.clear();
      ++log_revision_;
      result = {{"kind", "ack"}};
      events.push_back(event("logs_reset", logs_json(0, 1000)));
    } else if (method == "get_status") {
      result = {{"kind", "status"}, {"data", status_json()}};
    } else if (method == "get_stats") {
      result = {{"kind", "stats"}, {"data", stats_json()}};
    } else if (method == "get_logs") {
      const json& p = request["params"];
      result = {{"kind", "logs"},
                {"data", logs_json(p.value("after_sequence", 0ull), p.value("limit", 0ull))}};
    } else {
      // Null marks an unknown method. The reply code tests it first, so invalid_request wins over
      // both, neither, error and kind.
      result = nullptr;
    }
    // The exchange runs only for this action, so other requests do not use up the flag. The
    // service shares one flag, so the burst happens once, not once per connection; events:3 adds
    // three status events, each with its own revision.
    if (kind == "events" && !events_fired_.exchange(true)) {
      int n = std::stoi(action_arg(action));
      for (int i = 0; i < n; ++i) {
        ++status_revision_;
        events.push_back(event("status_changed", status_json()));
      }
    }
  }

  std::string reply;
  if (result.is_null()) {
    reply = json{{"type", "response"},
                 {"payload",
                  {{"id", id}, {"error", {{"code", "invalid_request"}, {"message", "unknown method"}}}}}}
                .dump();
  } else if (kind == "both") {
    reply =
        json{{"type", "response"},
             {"payload", {{"id", id}, {"result", result}, {"error", {{"code", "busy"}, {"message", "x"}}}}}}
            .dump();
  } else if (kind == "neither") {
    // Sends both members as null, whereas the handshake's neither mode leaves them out.
    reply =
        json{{"type", "response"}, {"payload", {{"id", id}, {"result", nullptr}, {"error", nullptr}}}}.dump();
  } else if (kind == "error") {
    std::string arg = action_arg(action);
    // Only the first colon splits, so busy:retry: later yields the code busy and the message
    // "retry: later".
    auto colon = arg.find(':');
    std::string code = arg.substr(0, colon);
    std::string message = colon == std::string::npos ? "" : arg.substr(colon + 1);
    reply = json{{"type", "response"},
                 {"payload", {{"id", id}, {"error", {{"code", code}, {"message", message}}}}}}
                .dump();
    // The state change made above stands; only its events are dropped, so this client receives
    // just the error.
    events.clear();
  } else if (kind == "kind") {
    std::string k = action_arg(action);
    json other = k == "ack"      ? json{{"kind", "ack"}}
                 : k == "status" ? json{{"kind", "status"}, {"data", status_json()}}
                 : k == "stats"  ? json{{"kind", "stats"}, {"data", stats_json()}}
                                 : json{{"kind", "logs"}, {"data", logs_json(0, 0)}};
    reply = response(id, other);
  } else {
    reply = response(id, result);
  }
  if (kind == "size") reply = padded(reply, std::stoul(action_arg(action)));

  // The bound is the one read_frame applies to incoming frames. A reply above it goes out alone,
  // without the events.
  if (kind == "size" && reply.size() > 16842752) {
    c.send(reply);
    return;
  }
  // An extra response comes first, so request 5 is answered as 1005 and then, after any events, as
  // 5.
  if (kind == "unknown-id") c.send(response(id + 1000, result));
  if (kind == "late") {
    int ms = std::stoi(action_arg(action));
    // The thread owns copies of the reply and the connection pointer and does not touch the
    // service. Meanwhile the reader goes on, so later requests may be answered first. If the
    // connection closes in the meantime, send returns false.
    std::thread([cp, reply, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      cp->send(reply);
    }).detach();
    return;
  }
  // Events before the answer, so a client sees them queued.
  for (const auto& e : events) c.send(e);
  c.send(reply);
}

void FakeService::serve(std::unique_ptr<PipeConnection> pipe) {
  auto c = std::make_shared<Connection>();
  c->pipe = std::move(pipe);
  log_line("connected");
  if (handshake(*c)) {
    std::thread ticker;
    std::atomic<bool> stop_ticker{false};
    if (options_.events_every_ms > 0) {
      // stop_ticker is captured by reference, so this thread must be joined before the block ends.
      // It sees the flag only after its sleep, so the join may take a whole interval.
      ticker = std::thread([this, c, &stop_ticker] {
        while (!stop_ticker) {
          std::this_thread::sleep_for(std::chrono::milliseconds(options_.events_every_ms));
          std::string e;
          {
            std::lock_guard guard(state_lock_);
            // Each client has its own ticker but the counters are shared, so two clients advance
            // them twice per interval.
            ++sample_revision_;
            uplink_total_ += 1200;
            e = event("stats_changed", stats_json());
          }
          if (!c->send(e)) break;
        }
      });
    }
    std::string body;
    while (c->read_frame(body)) {
      json request = json::parse(body, nullptr, false);
      if (request.is_discarded()) break;
      handle_request(c, request);
      if (c->closed) break;
    }
    // The flag and the close come before the join: either one ends the ticker's loop, which would
    // otherwise keep the join waiting.
    stop_ticker = true;
    c->close_now();
    if (ticker.joinable()) ticker.join();
  }
  log_line("disconnected");
  // Late answers may still hold the connection; give them a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Returns only when the pipe cannot be created; otherwise it loops for the life of the process.
int FakeService::run(const std::function<void()>& on_ready) {
  std::uint32_t pid = current_process_id();
  register_fake_service(options_.registration, pid);
  PipeListener listener;
  if (options_.no_pipe) {
    std::printf("fake tunnel service serving no pipe (pid %u)\n", pid);
  } else {
    if (!listener.listen(options_.pipe_name)) return 1;
    std::printf("fake tunnel service listening on %s (pid %u)\n", listener.where().c_str(), pid);
  }
  // Output to a pipe or file is buffered in blocks, so without the flush a process waiting for the
  // ready line would not see it.
  std::fflush(stdout);
  // Called once the pipe is listening, so a client started from here can connect.
  if (on_ready) on_ready();
  while (true) {
    if (options_.no_pipe) {
      std::this_thread::sleep_for(std::chrono::hours(1));
      continue;
    }
    std::unique_ptr<PipeConnection> pipe = listener.accept();
    if (!pipe) continue;
    // Detached so that accepting continues while this client is served; mutable lets the lambda
    // move its captured pipe out.
    std::thread([this, p = std::move(pipe)]() mutable { serve(std::move(p)); }).detach();
  }
}
