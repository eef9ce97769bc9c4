// The client session against the fake tunnel service, with a short
// heartbeat interval so idle behaviour shows within a test.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_future.hpp>

#include "fake_leaf_process.h"
#include "leaf_service_session.h"

using namespace leaf::client;
using namespace std::chrono_literals;
using leaf::api::Method;
using leaf::api::ServiceRequest;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Runs the session on a background thread while the test body stays on its own thread. The body
// hands coroutines to the strand and blocks for their results, so run must not be called from the
// io thread, which would then wait for itself.
class SessionTest : public ::testing::Test {
 protected:
  // The work guard keeps the io loop from returning while nothing is queued. The thread starts in
  // the constructor body, when all members already exist.
  SessionTest() : strand_(asio::make_strand(io_)), work_(asio::make_work_guard(io_)) {
    thread_ = std::thread([this] { io_.run(); });
  }
  ~SessionTest() override {
    // The order matters. The session can close only while the loop still runs; after that the
    // guard is dropped, the loop stopped and the thread joined, because destroying a joinable
    // thread ends the program. The session is passed as a parameter, so the coroutine frame holds
    // its own reference.
    if (session_)
      run([](std::shared_ptr<LeafServiceSession> s) -> asio::awaitable<int> {
        co_await s->close_session();
        co_return 0;
      }(session_));
    session_.reset();
    work_.reset();
    io_.stop();
    thread_.join();
  }

  template <class T>
  T run(asio::awaitable<T> task) {
    // The future blocks the test thread until the task ends, and rethrows an exception the task
    // let out.
    return asio::co_spawn(strand_, std::move(task), asio::use_future).get();
  }

  // Gives null after recording a failure, so callers have to check the pointer before going on. A
  // successful session is also kept in session_, which lets the destructor close it.
  std::shared_ptr<LeafServiceSession> connect(SessionOptions options = {}) {
    auto r = run(connect_session(strand_, kPipeName, 2s, options));
    if (auto* e = std::get_if<Error>(&r)) {
      ADD_FAILURE() << e->display();
      return nullptr;
    }
    session_ = std::get<std::shared_ptr<LeafServiceSession>>(r);
    return session_;
  }

  int count_frames(const std::string& method) {
    int n = 0;
    // Each match adds 1. The space in front makes the whole last word count, so "start" does not
    // match a frame that ends in "restart".
    for (auto& f : service_.frames()) n += f.ends_with(" " + method);
    return n;
  }

  // Takes the session by value, so the coroutine keeps it alive for as long as the request runs.
  static asio::awaitable<Outcome<leaf::api::ResponseResult>> request(std::shared_ptr<LeafServiceSession> s,
                                                                     Method m, Clock::duration limit) {
    co_return co_await s->send_request(ServiceRequest::of(m), limit);
  }

  // Waits on a timer without blocking the io thread, so heartbeats and answers go on during the
  // pause.
  static asio::awaitable<int> pause(Clock::duration d) {
    asio::steady_timer t(co_await asio::this_coro::executor, d);
    co_await t.async_wait(asio::use_awaitable);
    co_return 0;
  }

  // Gives the error's display text, or "" when the request succeeded.
  static std::string text(const Outcome<leaf::api::ResponseResult>& r) {
    auto* e = std::get_if<Error>(&r);
    return e ? e->display() : "";
  }

  asio::io_context io_;
  Strand strand_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
  FakeLeafProcess service_;
  std::shared_ptr<LeafServiceSession> session_;
};

// The counts are taken at about 200, 600 and 1000 ms, while heartbeats fall due at 400 and 800 ms.
// Each check therefore has some 200 ms of slack on both sides.
TEST_F(SessionTest, HeartbeatOnlyAfterAnIdleInterval) {
  service_.start();
  SessionOptions options;
  options.heartbeat_interval = 400ms;
  auto s = connect(options);
  ASSERT_TRUE(s);
  run(pause(200ms));
  EXPECT_EQ(count_frames("get_status"), 0);
  run(pause(400ms));
  EXPECT_EQ(count_frames("get_status"), 1);
  run(pause(400ms));
  EXPECT_EQ(count_frames("get_status"), 2);
  // The heartbeat's answer reaches no one: the next request still matches.
  EXPECT_TRUE(std::holds_alternative<leaf::api::TrafficStats>(run(s->request_stats())));
}

TEST_F(SessionTest, NoHeartbeatWhileARequestWaits) {
  service_.start({"--on", "get_stats=silent"});
  SessionOptions options;
  options.heartbeat_interval = 300ms;
  auto s = connect(options);
  ASSERT_TRUE(s);
  // Ticks while the query waits are skipped. A loaded machine may take
  // longer than one interval to send the query, so only frames after it count.
  auto r = run(request(s, Method::GetStats, 1000ms));
  EXPECT_EQ(text(r), "leaf-service IPC request timed out");
  const auto frames = service_.frames();
  const auto query = std::find_if(frames.begin(), frames.end(),
                                  [](const std::string& f) { return f.ends_with(" get_stats"); });
  ASSERT_NE(query, frames.end());
  EXPECT_EQ(std::count_if(query, frames.end(), [](const std::string& f) { return f.ends_with(" get_status"); }), 0);
  // A query that times out does not close the session.
  EXPECT_TRUE(s->is_open());
}

TEST_F(SessionTest, UnansweredHeartbeatStopsFurtherHeartbeats) {
  service_.start({"--on", "get_status=silent"});
  SessionOptions options;
  options.heartbeat_interval = 100ms;
  auto s = connect(options);
  ASSERT_TRUE(s);
  // Long enough for five intervals of 100 ms, yet only the first heartbeat may be sent, because
  // its answer never comes.
  run(pause(550ms));
  EXPECT_EQ(count_frames("get_status"), 1);
  EXPECT_TRUE(std::holds_alternative<leaf::api::TrafficStats>(run(s->request_stats())));
}

TEST_F(SessionTest, InFlightLimitLetsThe33rdQueryTimeOut) {
  service_.start({"--on", "get_stats=silent"});
  auto s = connect();
  ASSERT_TRUE(s);
  std::vector<std::future<Outcome<leaf::api::ResponseResult>>> waiting;
  for (int i = 0; i < 32; ++i) {
    // Spawned without waiting for the result; going through run would finish each query before the
    // next one began and never fill the slots.
    waiting.push_back(asio::co_spawn(strand_, request(s, Method::GetStats, 900ms), asio::use_future));
  }
  // The 33rd gives up while every slot is still taken.
  auto last = asio::co_spawn(strand_, request(s, Method::GetStats, 400ms), asio::use_future);
  // Its 400 ms limit ends well before the 900 ms of the others, so no slot becomes free in time.
  EXPECT_EQ(text(last.get()), "leaf-service IPC request timed out");
  for (auto& f : waiting) EXPECT_EQ(text(f.get()), "leaf-service IPC request timed out");
  // Shows that the 33rd query never reached the service: it timed out while waiting for a slot.
  EXPECT_EQ(count_frames("get_stats"), 32);
  EXPECT_TRUE(s->is_open());
  // The timed-out queries have given their slots back, so a new query goes through.
  EXPECT_TRUE(std::holds_alternative<leaf::api::ServiceStatus>(run(s->request_status())));
}

TEST_F(SessionTest, ConfigurationSizeLimit) {
  service_.start();
  auto s = connect();
  ASSERT_TRUE(s);
  // The limit is 8 * 1024 * 1024 = 8388608 bytes. One byte more is refused before anything is
  // sent, hence the zero start frames below, while a configuration of exactly the limit passes.
  auto over = run(s->send_command(ServiceRequest::start(std::string(8388609, 'a')), 30s));
  ASSERT_TRUE(std::holds_alternative<Error>(over));
  EXPECT_EQ(std::get<Error>(over).display(),
            "leaf-service IPC protocol error: config size 8388609 exceeds limit 8388608");
  EXPECT_EQ(count_frames("start"), 0);
  auto exact = run(s->send_command(ServiceRequest::start(std::string(8388608, 'a')), 30s));
  EXPECT_TRUE(std::holds_alternative<Nothing>(exact));
}

TEST_F(SessionTest, CommandAndQueryAnswerRules) {
  const std::string unknown =
      "leaf-service may have applied the request before IPC disconnected; reconnect and fetch a snapshot "
      "before "
      "retrying";
  // Each case pairs a service behaviour with the expected error text and whether the session stays
  // open. A proper error answer leaves it open. An unusable answer to a command leaves the outcome
  // unknown and closes the session, since the change may have been applied. The same kind of
  // answer to a query is only a protocol error, and the session lives on.
  struct Case {
    std::vector<std::string> args;
    bool command;
    Method method;
    std::string text;
    bool open_after;
  } cases[] = {
      {{"--on", "start=error:busy:x"},
       true,
       Method::Start,
       "leaf-service rejected the request (Busy): x",
       true},
      {{"--on", "reload=kind:status"}, true, Method::Reload, unknown, false},
      {{"--on", "stop=both"}, true, Method::Stop, unknown, false},
      {{"--on", "get_status=both"},
       false,
       Method::GetStatus,
       "leaf-service IPC protocol error: response must contain exactly one of result or error",
       true},
      {{"--on", "get_stats=kind:logs"},
       false,
       Method::GetStats,
       "leaf-service IPC protocol error: expected stats response, received Logs(LogSnapshot { log_revision: "
       "1, "
       "reset: false, cursor: 0, entries: [] })",
       true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new service for each case, so that one case's behaviour does not carry over to the next.
    // The fixture's own service is not started in this test.
    FakeLeafProcess peer;
    peer.start(c.args);
    auto s = connect();
    ASSERT_TRUE(s);
    std::string got;
    if (c.command) {
      // Start and reload carry a configuration; the remaining command, stop, has none.
      ServiceRequest r = c.method == Method::Start    ? ServiceRequest::start("cfg")
                         : c.method == Method::Reload ? ServiceRequest::reload("cfg")
                                                      : ServiceRequest::of(c.method);
      auto o = run(s->send_command(std::move(r), 5s));
      got = std::holds_alternative<Error>(o) ? std::get<Error>(o).display() : "";
    } else if (c.method == Method::GetStats) {
      auto o = run(s->request_stats());
      got = std::holds_alternative<Error>(o) ? std::get<Error>(o).display() : "";
    } else {
      auto o = run(s->request_status());
      got = std::holds_alternative<Error>(o) ? std::get<Error>(o).display() : "";
    }
    EXPECT_EQ(got, c.text);
    EXPECT_EQ(s->is_open(), c.open_after);
    // Closed while this case's service still exists. Clearing session_ then leaves the destructor
    // nothing to close after the last case.
    run(s->close_session());
    session_.reset();
  }
}

TEST_F(SessionTest, UnknownAndLateResponsesAreDropped) {
  service_.start({"--on", "get_stats=unknown-id", "--on", "get_logs=late:400"});
  auto s = connect();
  ASSERT_TRUE(s);
  EXPECT_TRUE(std::holds_alternative<leaf::api::TrafficStats>(run(s->request_stats())));
  // The query gives up after 150 ms and its answer is held back for 400 ms. The pause that follows
  // runs to about 550 ms, so the late answer has come in before the status query checks that
  // matching still works.
  auto late = run(s->send_request(ServiceRequest::get_logs(0, 10), 150ms));
  EXPECT_EQ(text(late), "leaf-service IPC request timed out");
  run(pause(400ms));
  EXPECT_TRUE(std::holds_alternative<leaf::api::ServiceStatus>(run(s->request_status())));
}

TEST_F(SessionTest, CloseMidRequestFailsQueriesAndUnknownsCommands) {
  service_.start({"--on", "get_stats=late:300", "--on", "start=close-after-read"});
  auto s = connect();
  ASSERT_TRUE(s);
  auto stats = asio::co_spawn(strand_, request(s, Method::GetStats, 5s), asio::use_future);
  // Gives the statistics query time to go out. Its answer is due only after 300 ms, so it is still
  // pending when the start request makes the service drop the connection.
  run(pause(50ms));
  auto start = run(s->send_command(ServiceRequest::start("cfg"), 5s));
  // The command may have taken effect before the connection closed, so it reports an unknown
  // outcome. The pending query changes nothing and simply reports the closed connection, as does a
  // request made afterwards.
  EXPECT_TRUE(std::get<Error>(start).is_outcome_unknown());
  EXPECT_EQ(text(stats.get()), "leaf-service IPC connection closed");
  EXPECT_EQ(text(run(request(s, Method::GetStatus, 5s))), "leaf-service IPC connection closed");
}

TEST_F(SessionTest, SubscriberLagsAfterSeventyEventsThenGetsTheKeptOnes) {
  service_.start({"--on", "get_logs=events:70"});
  auto s = connect();
  ASSERT_TRUE(s);
  // Subscribed before the request that triggers the events, and not read until that request is
  // done, so all 70 pile up.
  auto receiver = std::make_shared<EventReceiver>(s->subscribe_events());
  run(s->request_logs(0, 0));
  auto first = run([](std::shared_ptr<EventReceiver> r) { return r->recv(); }(receiver));
  EXPECT_EQ(first.kind, EventReceiver::Received::Kind::Lagged);
  // The receiver keeps the newest 64 of 70 events, so 70 - 64 = 6 are reported as missed. This
  // notice comes first, and the kept events follow in order.
  EXPECT_EQ(first.missed, 6u);
  for (int i = 0; i < 64; ++i) {
    auto e = run([](std::shared_ptr<EventReceiver> r) { return r->recv(); }(receiver));
    ASSERT_EQ(e.kind, EventReceiver::Received::Kind::Event);
    // The kept events carry the revisions 8 to 71.
    EXPECT_EQ(std::get<0>(*e.event).status_revision, static_cast<std::uint64_t>(8 + i));
  }
  run(s->close_session());
  auto end = run([](std::shared_ptr<EventReceiver> r) { return r->recv(); }(receiver));
  EXPECT_EQ(end.kind, EventReceiver::Received::Kind::Ended);
  // Subscribing to a closed session gives a receiver that ends at once and does not wait for
  // events.
  auto late = s->subscribe_events();
  auto ended = run(
      [](EventReceiver r) -> asio::awaitable<EventReceiver::Received> { co_return co_await r.recv(); }(late));
  EXPECT_EQ(ended.kind, EventReceiver::Received::Kind::Ended);
}

TEST_F(SessionTest, ConcurrentClosesBothFinish) {
  service_.start();
  auto s = connect();
  ASSERT_TRUE(s);
  // Both closes are queued before either result is awaited, so the second can begin while the
  // first is still in progress.
  auto a = asio::co_spawn(strand_, s->close_session(), asio::use_future);
  auto b = asio::co_spawn(strand_, s->close_session(), asio::use_future);
  a.get();
  b.get();
  EXPECT_FALSE(s->is_open());
}

// A close whose caller gives up while it waits for the session's tasks to
// end must not hold the close for ever: a later close still completes.
TEST_F(SessionTest, ACloseAbandonedWhileWaitingLeavesTheNextCloseFree) {
  service_.start();
  auto s = connect();
  ASSERT_TRUE(s);
  session_.reset();  // closed here; a stuck close must fail the test, not hang its end
  const bool abandoned = run([](std::shared_ptr<LeafServiceSession> s) -> asio::awaitable<bool> {
    auto ex = co_await asio::this_coro::executor;
    asio::cancellation_signal stop;
    // Empty until the close ends; then true if it ended with an exception, as a cancelled one
    // does, and false if it finished normally. It is shared because the completion handler writes
    // it.
    auto ended = std::make_shared<std::optional<bool>>();
    asio::co_spawn(
        ex, s->close_session(),
        asio::bind_cancellation_slot(stop.slot(), [ended](std::exception_ptr e) { *ended = e != nullptr; }));
    // One turn of the strand: the close has begun and waits.
    co_await asio::post(ex, asio::use_awaitable);
    // Reaches the close through the slot bound to its handler. The loop below gives up the strand
    // on each turn, so the handler can run, and it keeps the signal alive until the close has
    // ended.
    stop.emit(asio::cancellation_type::terminal);
    while (!*ended) co_await asio::post(ex, asio::use_awaitable);
    co_return **ended;
  }(s));
  EXPECT_TRUE(abandoned) << "the close ended before its caller gave up";
  auto next = asio::co_spawn(strand_, s->close_session(), asio::use_future);
  // A bounded wait, so that a stuck close is reported as a failure; calling get directly would
  // block the test.
  ASSERT_EQ(next.wait_for(5s), std::future_status::ready) << "the next close waits for ever";
  next.get();
  EXPECT_FALSE(s->is_open());
}

}  // namespace
