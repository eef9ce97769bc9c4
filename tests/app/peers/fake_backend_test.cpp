#include "fake_backend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorva::test {
namespace {

TEST(FakeBackendTest, ScriptsAnswersAndRecordsRequests) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  ASSERT_GT(backend.port(), 0);
  backend.script("GET", "/api/v1/public/ping", 503, nlohmann::json{{"errorCode", "X"}}, 2);

  httplib::Client client("127.0.0.1", backend.port());
  httplib::Headers headers{{"x-trace-id", "abc"}};
  auto first = client.Get("/api/v1/public/ping", headers);
  auto second = client.Get("/api/v1/public/ping");
  auto third = client.Get("/api/v1/public/ping");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->status, 503);
  EXPECT_EQ(nlohmann::json::parse(first->body)["errorCode"], "X");
  EXPECT_EQ(second->status, 503);
  EXPECT_EQ(third->status, 404);  // script used up, no route

  auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["path"], "/api/v1/public/ping");
  EXPECT_EQ(requests[0]["headers"]["x-trace-id"], "abc");

  backend.reset();
  EXPECT_TRUE(backend.requests().empty());
}

// Bodies are kept as the bytes that arrived, for scripted answers too: tests
// compare them byte for byte, key order included.
TEST(FakeBackendTest, RecordsBodiesAsReceived) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  backend.script("PATCH", "/api/v1/public/auth/sessions", 498, nlohmann::json{{"errorCode", "X"}});

  httplib::Client client("127.0.0.1", backend.port());
  const std::string scripted = R"({"zeta":1,"alpha":"a b","mid":[2,1]})";
  const std::string unrouted = R"({"b":true,"a":null})";
  auto first = client.Patch("/api/v1/public/auth/sessions", scripted, "application/json");
  auto second = client.Post("/api/v1/nowhere", unrouted, "application/json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 498);
  EXPECT_EQ(second->status, 404);

  auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["body"].get<std::string>(), scripted);
  EXPECT_EQ(requests[1]["body"].get<std::string>(), unrouted);
}

// An event stream read on a thread of its own until it ends or is let go;
// the waits wake on each piece that arrives.
class EventStream {
 public:
  explicit EventStream(int port) {
    thread_ = std::thread([this, port] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(10, 0);
      client.Get("/api/v1/private/events", httplib::Headers{{"Authorization", "Bearer access-0"}},
                 [this](const char* data, size_t size) {
                   std::lock_guard lock(mutex_);
                   received_.append(data, size);
                   arrived_.notify_all();
                   return !letGo_;
                 });
      std::lock_guard lock(mutex_);
      ended_ = true;
      arrived_.notify_all();
    });
  }
  ~EventStream() {
    letGo_ = true;
    thread_.join();
  }
  bool waitForBytes() const {
    return waitFor([](const std::string& r) { return !r.empty(); });
  }
  bool waitForText(const std::string& text) const {
    return waitFor([&](const std::string& r) { return r.find(text) != std::string::npos; });
  }
  // Until something arrives after the `seen` bytes (a ping, with pings on).
  bool waitForMoreThan(size_t seen) const {
    return waitFor([&](const std::string& r) { return r.size() > seen; });
  }
  bool waitForEnd() const {
    return waitFor([this](const std::string&) { return ended_; });
  }
  bool ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  std::string received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  template <typename F>
  bool waitFor(F done) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return done(received_); });
  }
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::string received_;
  bool ended_ = false;
  std::atomic<bool> letGo_{false};
};

// A client that reconnects leaves its old streams open on the server until a
// write fails; the end and the pushed lines must reach the stream in use.
TEST(FakeBackendTest, EventStreamSwitchesReachTheNewestStreamOnly) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  backend.postControl("/__control/network", {{"sse", {{"pingEveryMs", 50}}}});
  std::vector<std::unique_ptr<EventStream>> older;
  for (int i = 0; i < 3; ++i) {
    older.push_back(std::make_unique<EventStream>(backend.port()));
    ASSERT_TRUE(older.back()->waitForBytes());
  }
  EventStream newest(backend.port());
  ASSERT_TRUE(newest.waitForBytes());

  backend.postControl("/__control/network", {{"ssePush", {"data: pushed"}}});
  EXPECT_TRUE(newest.waitForText("data: pushed")) << "the newest stream gets the pushed line";
  backend.postControl("/__control/network", {{"sseEnd", "close"}});
  EXPECT_TRUE(newest.waitForEnd()) << "the newest stream ends";
  // A ping on each older stream after that: what it wrote before is in.
  for (const auto& stream : older) ASSERT_TRUE(stream->waitForMoreThan(stream->received().size()));
  for (const auto& stream : older) {
    EXPECT_FALSE(stream->ended()) << "an older stream took the end";
    EXPECT_EQ(stream->received().find("data: pushed"), std::string::npos) << "an older stream took the line";
  }
}

// More open streams than a machine has cores: plain requests are still answered.
TEST(FakeBackendTest, AnswersWhileManyEventStreamsAreOpen) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  backend.postControl("/__control/network", {{"sse", {{"pingEveryMs", 50}}}});
  std::vector<std::unique_ptr<EventStream>> streams;
  for (int i = 0; i < 24; ++i) streams.push_back(std::make_unique<EventStream>(backend.port()));
  for (const auto& stream : streams) ASSERT_TRUE(stream->waitForBytes());

  httplib::Client client("127.0.0.1", backend.port());
  client.set_read_timeout(2, 0);
  const auto answer = client.Get("/api/v1/public/echo");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

// A client that keeps its connection open does not hold up a stop until the
// connection's keep-alive timeout.
TEST(FakeBackendTest, StopsAtOnceWhileAClientKeepsItsConnectionOpen) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  httplib::Client client("127.0.0.1", backend.port());
  client.set_keep_alive(true);
  const auto answer = client.Get("/api/v1/public/echo");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  const auto started = std::chrono::steady_clock::now();
  backend.stop();
  // Past 3 s the fixture kills the program; the keep-alive timeout is 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
}

// A refusal begins as soon as its own answer is out, not some time later: a
// request right after it finds no server, and once the backend says it
// listens again the same port answers with the same state.
TEST(FakeBackendTest, RefusesRightAfterItsAnswerAndThenServesTheSameState) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  backend.script("GET", "/api/v1/public/ping", 503, nlohmann::json{{"errorCode", "KEPT"}});
  const auto answer = backend.postControl("/__control/refuse", {{"ms", 1500}});
  EXPECT_EQ(answer.value("ok", false), true);

  httplib::Client client("127.0.0.1", backend.port());
  client.set_connection_timeout(std::chrono::seconds(1));
  const auto during = client.Get("/api/v1/public/ping");
  EXPECT_FALSE(during) << "served while refusing";

  ASSERT_TRUE(backend.waitUntilListeningAgain(10'000)) << "no word of listening again";
  EXPECT_FALSE(backend.listeningAgain()) << "one line per refusal";
  const auto after = client.Get("/api/v1/public/ping");
  ASSERT_TRUE(after) << "said it listens again, but refused";
  EXPECT_EQ(after->status, 503);
  EXPECT_EQ(nlohmann::json::parse(after->body)["errorCode"], "KEPT");
}

}  // namespace
}  // namespace zorva::test
