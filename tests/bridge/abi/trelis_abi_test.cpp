// The library through its C interface, as the application uses it, against
// the fake tunnel service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "fake_leaf_process.h"
#include "trelis_library.h"

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The dispatcher picks the operation by these numbers, so they must agree with the library's own.
// The death test below uses 0 and 15 as numbers that name no operation.
constexpr int kClearLogs = 1, kClose = 2, kLogs = 3, kNextEvent = 4, kSnapshot = 6, kStart = 7, kStatus = 9,
              kStop = 10, kConnect = 11, kEmptyLogs = 12, kEmptyStats = 13, kInit = 14;

TrelisLibrary& lib() { return TrelisLibrary::get(); }

// Connects and returns the handle, or fails the test with the error text.
std::uint64_t connect_ok() {
  // The checks here are EXPECT, not ASSERT, because ASSERT can only be used in functions that
  // return nothing. After a failed connect the function therefore goes on and returns whatever it
  // read.
  Bytes reply = lib().call_and_wait(kConnect, {});
  EXPECT_EQ(error_text(reply), "");
  ReplyReader r(reply);
  EXPECT_EQ(r.u8(), 0);
  std::uint64_t id = r.u64();
  EXPECT_EQ(r.i32(), 120);
  EXPECT_TRUE(r.at_end());
  return id;
}

std::string connect_error() { return error_text(lib().call_and_wait(kConnect, {})); }

// Operations on a client take its handle first and their own arguments after it, with nothing in
// between.
Bytes on(std::uint64_t handle, int id, Bytes extra = {}) {
  Bytes args = handle_arg(handle);
  args.insert(args.end(), extra.begin(), extra.end());
  return lib().call_and_wait(id, args);
}

void close_and_release(std::uint64_t handle) {
  // A lone zero byte means success without a result. Closing comes before releasing, since a call
  // with a handle that is no longer in the table ends the process.
  EXPECT_EQ(on(handle, kClose), Bytes{0});
  lib().release(handle);
}

struct Status {
  std::uint64_t revision;
  std::int32_t state;
};

Status read_status(ReplyReader& r) {
  // Braces guarantee that the two reads run from left to right, so the revision is taken before
  // the state.
  Status s{r.u64(), r.i32()};
  r.u64();                 // generation
  // An optional field is a flag byte, followed by the value only if the flag is not zero. Even
  // values nobody checks must be read, or the reader would stand in the wrong place for what
  // follows.
  if (r.u8()) r.u64();     // started at
  if (r.u8()) r.string();  // last error
  return s;
}

class TrelisAbiTest : public ::testing::Test {
 protected:
  void SetUp() override { lib(); }
  // Nothing runs until start() is called, so tests that start their own peers, or want no service
  // at all, leave this one idle.
  FakeLeafProcess service;
};

TEST_F(TrelisAbiTest, ConstantsAndInitialisation) {
  EXPECT_EQ(lib().content_hash(), -1093008812);
  EXPECT_EQ(lib().content_hash(), -1093008812);
  EXPECT_EQ(lib().call_and_wait(kInit, {}), Bytes{0});
  // An empty log reply has the layout read in the next test: status byte, u64, flag byte, u64 and
  // an i32 entry count, so 1 + 8 + 1 + 8 + 4 = 22 bytes, all zero.
  EXPECT_EQ(lib().call_and_wait(kEmptyLogs, {}), Bytes(22, 0));
  // The sum follows the reply's fields and comes to 51 bytes. A field added to the reply or taken
  // from it shows up as a different length.
  Bytes stats(1 + 8 + 1 + 1 + 4 + 4 + 8 * 4, 0);
  EXPECT_EQ(lib().call_and_wait(kEmptyStats, {}), stats);
}

TEST_F(TrelisAbiTest, StartStatusAndCloseThroughTheDispatcher) {
  service.start();
  std::uint64_t h = connect_ok();

  Bytes status = on(h, kStatus);
  ReplyReader r(status);
  ASSERT_EQ(r.u8(), 0);
  EXPECT_EQ(read_status(r).state, 0);  // stopped
  EXPECT_TRUE(r.at_end());

  Bytes config;
  put_string(config, "{\"outbounds\":[]}");
  Bytes started = on(h, kStart, config);
  ReplyReader s(started);
  ASSERT_EQ(s.u8(), 0) << error_text(started);
  EXPECT_EQ(read_status(s).state, 2);  // running

  Bytes logs_args;
  // The log query needs both numbers after the handle; with the second one left out the library
  // ends the process, as the death test shows.
  put_u64(logs_args, 0);
  put_u32(logs_args, 10);
  Bytes logs = on(h, kLogs, logs_args);
  ReplyReader l(logs);
  ASSERT_EQ(l.u8(), 0);
  l.u64();
  l.u8();
  l.u64();
  // One log entry follows the count: a u64, an i32 and the text.
  ASSERT_EQ(l.i32(), 1);
  EXPECT_EQ(l.u64(), 1u);
  EXPECT_EQ(l.i32(), 3);
  EXPECT_EQ(l.string(), "tunnel core started");

  EXPECT_EQ(on(h, kClearLogs), Bytes{0});
  Bytes snapshot = on(h, kSnapshot);
  EXPECT_EQ(snapshot[0], 0) << error_text(snapshot);

  close_and_release(h);
  // The start frame seen by the service proves that the command went over the pipe and was not
  // answered inside the library.
  EXPECT_THAT(service.frames(), ::testing::Contains(HasSubstr(" start")));
}

TEST_F(TrelisAbiTest, CloseTwiceAndQueriesAfterClose) {
  service.start();
  std::uint64_t h = connect_ok();
  EXPECT_EQ(on(h, kClose), Bytes{0});
  // Closing again succeeds, because the handle stays in the table until it is released. For the
  // same reason the queries below get an error reply instead of ending the process.
  EXPECT_EQ(on(h, kClose), Bytes{0});
  EXPECT_EQ(error_text(on(h, kStatus)), "leaf-service IPC connection closed");
  EXPECT_EQ(error_text(on(h, kNextEvent)), "leaf-service IPC event stream closed");
  lib().release(h);
}

TEST_F(TrelisAbiTest, HandshakeFailuresCarryTheirTexts) {
  // Most handshake failures share this prefix. The last three rows do without it, as a refusal by
  // the service, a closed pipe and a transport failure are reported in other words.
  const std::string proto = "leaf-service IPC protocol error: ";
  struct Case {
    std::string mode;
    std::string text;
  } cases[] = {
      {"event-first", proto + "server sent an event before handshake completed"},
      {"wrong-id", proto + "handshake response id 2 does not match request id 1"},
      {"both", proto + "response must contain exactly one of result or error"},
      {"neither", proto + "response must contain exactly one of result or error"},
      {"wrong-version", proto + "server protocol version 4 does not match client version 3"},
      {"wrong-kind", proto + "expected hello response, received Ack"},
      {"error", "leaf-service rejected the request (IncompatibleVersion): too old"},
      {"close", "leaf-service IPC connection closed"},
      {"size:65537", "leaf-service IPC transport failed: IPC frame size 65537 exceeds limit 65536"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each row gets a fresh peer, since the way it answers the handshake is fixed when it starts.
    FakeLeafProcess peer;
    peer.start({"--hello", c.mode});
    EXPECT_EQ(connect_error(), c.text);
  }
  FakeLeafProcess wrong_build;
  wrong_build.start({"--hello", "wrong-build"});
  std::string text = connect_error();
  // What follows the plus sign in a build text is not fixed, so only the parts around it are
  // compared.
  EXPECT_THAT(text, StartsWith(proto + "server build 0.1.0+"));
  EXPECT_THAT(text, HasSubstr(" does not match client build 0.1.0+"));
}

TEST_F(TrelisAbiTest, HelloResponseOfExactlyTheHandshakeLimitIsRead) {
  // 65536 is the largest frame accepted during the handshake; the table above shows that one byte
  // more is refused.
  service.start({"--hello", "size:65536"});
  close_and_release(connect_ok());
}

// The texts word for word, with the process ids the service manager and
// the pipe report. A failed check writes nothing to the pipe.
TEST_F(TrelisAbiTest, IdentityCheckOutcomes) {
  const std::string prefix = "the Windows leaf-service named-pipe server identity is invalid: ";
  auto pid = [](std::uint32_t p) { return std::to_string(p); };
  struct Case {
    std::string registration;
    std::function<std::string(const FakeLeafProcess&)> text;  // "" = connects
  } cases[] = {
    {"running", [](const FakeLeafProcess&) { return std::string(); }},
    {"wrong-pid",
     [&](const FakeLeafProcess& p) {
       return prefix + "pipe process ID " + pid(p.pipe_server_pid()) +
              " does not match registered service process ID " + pid(p.registered_pid());
     }},
    {"stopped",
     [&](const FakeLeafProcess& p) {
       return prefix + "pipe process ID " + pid(p.pipe_server_pid()) +
              " is present while the registered service is stopped";
     }},
    {"none",
     [&](const FakeLeafProcess&) {
       return prefix + "open registered Windows service failed: IO error in winapi call";
     }},
#if !defined(_WIN32)
    // A real service manager reports no state outside 1-7.
    {"bad-state",
     [&](const FakeLeafProcess&) {
       return prefix + "query registered Windows service failed: invalid service status value";
     }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    FakeLeafProcess peer;
    peer.start({"--register", c.registration});
    // A zero here would make the expected texts below meaningless, so the row stops at once.
    ASSERT_NE(peer.pipe_server_pid(), 0u);
    Bytes reply = lib().call_and_wait(kConnect, {});
    // The text is made only now because it contains process ids, which exist once the peer has
    // started.
    const std::string expected = c.text(peer);
    EXPECT_EQ(error_text(reply), expected);
    if (expected.empty()) {
      ReplyReader r(reply);
      // On success the same reply also carries the new handle, which is closed and released here.
      if (r.u8() == 0) close_and_release(r.u64());
      EXPECT_THAT(peer.frames(), ::testing::Contains(HasSubstr(" hello")));
      continue;
    }
    // The service notices the closed pipe on its own time.
    for (int i = 0; i < 200 && peer.log_lines().size() < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Exactly these two lines mean that the client opened the pipe, sent nothing and closed it:
    // the identity check comes before the hello.
    EXPECT_THAT(peer.log_lines(), ::testing::ElementsAre("connected", "disconnected"));
  }
#if !defined(_WIN32)
  FakeLeafProcess no_manager;
  no_manager.start();
  // Without the registry directory the peer has no service manager to ask, which is a different
  // failure from a manager that does not know the service.
  std::filesystem::remove_all(no_manager.dir() + "/registry");
  EXPECT_EQ(connect_error(), prefix + "open Windows Service Manager failed: IO error in winapi call");
  EXPECT_TRUE(no_manager.frames().empty());
#endif
}

TEST_F(TrelisAbiTest, MissingServiceIsUnavailableAfterTheOpenLimit) {
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(connect_error(), "the local leaf-service daemon is unavailable");
  auto waited = std::chrono::steady_clock::now() - started;
  // The lower bound shows that the client keeps trying for about 5 seconds before it gives up. The
  // upper one leaves room for a slow machine.
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::milliseconds(6500));
}

TEST_F(TrelisAbiTest, FrameLimitsAfterTheHandshake) {
  {
    FakeLeafProcess peer;
    // After the handshake the limit rises from 65536 to 16842752 bytes, which is 16 MiB plus 64
    // KiB. A frame of exactly that size is still read.
    peer.start({"--on", "get_status=size:16842752"});
    std::uint64_t h = connect_ok();
    Bytes r = on(h, kStatus);
    EXPECT_EQ(r[0], 0) << error_text(r);
    close_and_release(h);
  }
  const std::string read_failed = "leaf-service IPC transport failed: read response failed: ";
  struct Case {
    std::string action;
    std::string text;
  } cases[] = {
      {"size:16842753", read_failed + "IPC frame size 16842753 exceeds limit 16842752"},
      {"zero-length", read_failed + "IPC frame length must not be zero"},
      {"bad-utf8", read_failed + "decode IPC JSON failed: invalid JSON syntax at byte 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    FakeLeafProcess peer;
    peer.start({"--on", "get_status=" + c.action});
    std::uint64_t h = connect_ok();
    EXPECT_EQ(error_text(on(h, kStatus)), c.text);
    // A frame that cannot be read ends the session: the first query gets the cause, and later ones
    // only learn that the connection is closed.
    EXPECT_EQ(error_text(on(h, kStatus)), "leaf-service IPC connection closed");
    close_and_release(h);
  }
}

TEST_F(TrelisAbiTest, SecondEventWaiterIsRefusedWhileTheFirstWaits) {
  service.start();
  std::uint64_t h = connect_ok();
  // call returns a port number without waiting for the reply, so both requests can be open at the
  // same time.
  std::int64_t first = lib().call(kNextEvent, handle_arg(h));
  std::int64_t second = lib().call(kNextEvent, handle_arg(h));
  auto refused = lib().wait(second);
  ASSERT_TRUE(refused);
  EXPECT_EQ(error_text(*refused), "leaf-service event receiver already has an active waiter");
  // The refusal must not disturb the first waiter, which is still without a reply 100 ms later.
  EXPECT_FALSE(lib().wait(first, std::chrono::milliseconds(100)));

  Bytes config;
  put_string(config, "cfg");
  // Starting the tunnel changes the status, and that event is what finally answers the first
  // waiter.
  on(h, kStart, config);
  auto event = lib().wait(first);
  ASSERT_TRUE(event);
  ReplyReader r(*event);
  EXPECT_EQ(r.u8(), 0);
  EXPECT_EQ(r.i32(), 0);  // StatusChanged
  close_and_release(h);
}

TEST_F(TrelisAbiTest, LaggingReceiverGetsASnapshot) {
  service.start({"--on", "get_logs=events:70"});
  std::uint64_t h = connect_ok();
  Bytes logs_args;
  put_u64(logs_args, 0);
  put_u32(logs_args, 0);
  // Nobody waits for events during this call, so the 70 events pile up in the client's receiver,
  // more than it can hold.
  EXPECT_EQ(on(h, kLogs, logs_args)[0], 0);
  Bytes event = on(h, kNextEvent);
  ReplyReader r(event);
  ASSERT_EQ(r.u8(), 0) << error_text(event);
  EXPECT_EQ(r.i32(), 4);  // Snapshot
  Status fresh = read_status(r);
  EXPECT_EQ(fresh.revision, 71u);  // taken after all 70 changes
  // The receiver then goes on with the oldest event it still holds.
  Bytes next = on(h, kNextEvent);
  ReplyReader n(next);
  EXPECT_EQ(n.u8(), 0);
  EXPECT_EQ(n.i32(), 0);
  // Revisions 8 to 71 make 64 events, so the receiver still held 64 and had lost the six oldest of
  // the 70.
  EXPECT_EQ(read_status(n).revision, 8u);
  close_and_release(h);
}

TEST_F(TrelisAbiTest, ConnectionLostMidCommandIsAnUnknownOutcome) {
  // The service reads the command and then closes without an answer, so the client cannot know
  // whether the tunnel was started and has to say so.
  service.start({"--on", "start=close-after-read"});
  std::uint64_t h = connect_ok();
  Bytes config;
  put_string(config, "cfg");
  EXPECT_EQ(error_text(on(h, kStart, config)),
            "leaf-service may have applied the request before IPC disconnected; reconnect and fetch "
            "a snapshot before retrying");
  EXPECT_EQ(error_text(on(h, kStatus)), "leaf-service IPC connection closed");
  close_and_release(h);
}

// However the service ends the pipe (closing its end, or disconnecting the
// instance to reuse it), the client reads the end of the stream.
TEST_F(TrelisAbiTest, ServiceEndingThePipeClosesTheSession) {
  // Losing the pipe during a query gives the plain closed text, unlike a command, because a query
  // changes nothing and can be repeated without harm.
  for (const char* action : {"close", "disconnect"}) {
    SCOPED_TRACE(action);
    FakeLeafProcess peer;
    peer.start({"--on", std::string("get_status=") + action});
    std::uint64_t h = connect_ok();
    EXPECT_EQ(error_text(on(h, kStatus)), "leaf-service IPC connection closed");
    EXPECT_EQ(error_text(on(h, kSnapshot)), "leaf-service IPC connection closed");
    close_and_release(h);
  }
}

TEST_F(TrelisAbiTest, SilentServiceTimesOutQueriesAndCommands) {
  service.start({"--on", "get_status=silent", "--on", "stop=silent"});
  std::uint64_t h = connect_ok();
  auto started = std::chrono::steady_clock::now();
  std::int64_t status = lib().call(kStatus, handle_arg(h));
  // The stop's deadline comes later: its unknown outcome closes the session,
  // which would fail a query still waiting with the closed error. The stop
  // goes out once the service has read the query. The library's own 30 s
  // deadline has no clock to drive from here, so that much real time passes.
  const auto query_read = [&] {
    // The frames recorded by the service are the only sign that the query has left the client, as
    // no reply will ever come.
    for (const auto& f : service.frames())
      if (f.find(" get_status") != std::string::npos) return true;
    return false;
  };
  // Waits at most 1000 * 5 ms = 5 s for the query to arrive.
  for (int i = 0; i < 1000 && !query_read(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(query_read());
  std::int64_t stop = lib().call(kStop, handle_arg(h));
  auto status_reply = lib().wait(status);
  auto stop_reply = lib().wait(stop);
  ASSERT_TRUE(status_reply && stop_reply);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  // A query that runs out of time gets a timeout of its own. The stop may have been carried out,
  // so it gets the unknown-outcome text and closes the session, as the snapshot below shows.
  EXPECT_EQ(error_text(*status_reply), "leaf-service IPC request timed out");
  EXPECT_EQ(error_text(*stop_reply),
            "leaf-service may have applied the request before IPC disconnected; reconnect and fetch "
            "a snapshot before retrying");
  EXPECT_EQ(error_text(on(h, kSnapshot)), "leaf-service IPC connection closed");
  close_and_release(h);
}

TEST_F(TrelisAbiTest, ReleasingTheLastOwnReferenceDuringACallKeepsItRunning) {
  service.start({"--on", "get_status=late:300"});
  std::uint64_t h = connect_ok();
  std::int64_t status = lib().call(kStatus, handle_arg(h));
  lib().release(h);  // the call still holds its own reference
  // The handle must not be used from here on, not even to close it: the test has given up its only
  // reference.
  auto reply = lib().wait(status);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], 0) << error_text(*reply);
}

// Redirects standard output into a pipe until destroyed; `wait_for` reads
// what arrives until a text shows up.
class StdoutCapture {
 public:
  StdoutCapture() {
    // Text still in the buffer belongs to the real output and has to leave before the descriptor
    // is switched.
    std::fflush(stdout);
#if defined(_WIN32)
    // Binary mode keeps line ends as written, since the texts searched for end in a plain newline.
    if (_pipe(fds_, 65536, _O_BINARY) != 0) throw std::runtime_error("pipe failed");
    saved_ = _dup(1);
    _dup2(fds_[1], 1);
#else
    if (pipe(fds_) != 0) throw std::runtime_error("pipe failed");
    saved_ = dup(STDOUT_FILENO);
    // Switching the descriptor, and not just a stream object of this program, catches what the
    // library writes as well.
    dup2(fds_[1], STDOUT_FILENO);
#endif
  }
  ~StdoutCapture() {
    // Flushes first, so that text printed during the capture ends up in the pipe and not on the
    // restored output.
    std::fflush(stdout);
#if defined(_WIN32)
    _dup2(saved_, 1);
    _close(saved_);
    _close(fds_[0]);
    _close(fds_[1]);
#else
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(fds_[0]);
    close(fds_[1]);
#endif
  }
  // Text read so far is kept, so a message split over two reads is still found, and one that came
  // in during an earlier wait is found at once. The pipe is emptied only here, so no more than it
  // can hold may be written between calls.
  bool wait_for(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto give_up = std::chrono::steady_clock::now() + limit;
    while (seen_.find(text) == std::string::npos) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      char buf[512];
#if defined(_WIN32)
      DWORD available = 0;
      auto end = reinterpret_cast<HANDLE>(_get_osfhandle(fds_[0]));
      // Reading an empty pipe would block past the deadline, so the code looks first and sleeps
      // briefly if nothing is there.
      if (!PeekNamedPipe(end, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
        Sleep(5);
        continue;
      }
      int n = _read(fds_[0], buf, available < sizeof buf ? available : sizeof buf);
#else
      pollfd p{fds_[0], POLLIN, 0};
      // A timeout or an interrupted poll goes back to the top, where the deadline decides whether
      // to go on.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      ssize_t n = read(fds_[0], buf, sizeof buf);
#endif
      if (n > 0) seen_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& seen() const { return seen_; }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::string seen_;
};

// Returning false tells the library that the port did not take the reply.
bool refuse(std::int64_t, const std::uint8_t*, std::int32_t) { return false; }

TEST_F(TrelisAbiTest, DroppedRepliesAreWarnedAboutOnStandardOutput) {
  // The results are kept in variables and checked after the block, because GoogleTest prints
  // failures to standard output, which leads into the pipe while the capture lives.
  std::int64_t unposted = 0, refused = 0;
  bool warned_unposted = false, warned_refused = false;
  std::string seen;
  {
    StdoutCapture out;
    lib().register_post(nullptr, nullptr);
    unposted = lib().call(kEmptyLogs, {});
    // The port number is part of the warning, so the text can only be put together after the call
    // has returned it.
    warned_unposted = out.wait_for("trelis: warning: no posting function registered; reply to port " +
                                   std::to_string(unposted) + " dropped\n");
    lib().register_post(&refuse, nullptr);
    refused = lib().call(kEmptyStats, {});
    warned_refused =
        out.wait_for("trelis: warning: port " + std::to_string(refused) + " refused the reply; dropped\n");
    // Puts the normal collector back, as every later call in this process depends on it for its
    // reply.
    lib().register_post(lib().collect, nullptr);
    seen = out.seen();
  }
  EXPECT_TRUE(warned_unposted) << seen;
  EXPECT_TRUE(warned_refused) << seen;
  // A wait of zero only looks: a dropped reply must not have reached the collector by another way.
  EXPECT_FALSE(lib().wait(unposted, std::chrono::milliseconds(0)));
  EXPECT_FALSE(lib().wait(refused, std::chrono::milliseconds(0)));
  // Posting works again for the next call.
  EXPECT_EQ(lib().call_and_wait(kEmptyLogs, {}), Bytes(22, 0));
}

// Stands for a hook the application installed before initialising us.
void previous_terminate_hook() {
  std::fprintf(stderr, "test: previous terminate hook ran\n");
  // abort does not flush streams, and the death test matches against this text.
  std::fflush(stderr);
  std::abort();
}

// The count is written as given and need not match the bytes, which lets a test send broken
// strings: a correct count of 2 with bytes that are not valid UTF-8, a count of 10 with only three
// bytes, or the largest count with none.
Bytes string_arg(std::uint64_t handle, std::uint32_t count, const std::string& bytes) {
  Bytes args = handle_arg(handle);
  put_u32(args, count);
  args.insert(args.end(), bytes.begin(), bytes.end());
  return args;
}

#if defined(_WIN32)
// trelis.dll carries its own C++ runtime, so the hook before the library's
// is that runtime's default one, not the program's. (GoogleTest's own
// regular expressions on Windows know \d, not brackets.)
const std::string kFatalReport = "trelis: fatal error on thread \\d+: ";
const std::string kPreviousHookRan = "terminate called without an active exception";
#else
// The thread number differs from run to run, so it is matched by a pattern.
const std::string kFatalReport = "trelis: fatal error on thread [0-9]+: ";
const std::string kPreviousHookRan = "test: previous terminate hook ran";
#endif

TEST(TrelisAbiDeathTest, BrokenCallContractsEndTheProcessThroughTheReportHook) {
  // In this style the child process runs the test binary again from the start instead of going on
  // from a plain fork, which matters once the process has other threads. Whatever stands before a
  // death check is therefore run again in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Bytes unknown_handle;
  put_u64(unknown_handle, 999999);
  struct Breach {
    // This text becomes part of a regular expression, so it must not contain characters with a
    // special meaning there.
    std::string what;
    // Set where the handle must be a real one; otherwise the call would already fail at the handle
    // and never reach the check on the later arguments.
    bool needs_client;
    std::function<void(std::uint64_t client)> call;
  } breaches[] = {
      {"unknown function id", false, [](std::uint64_t) { lib().call(15, {}); }},
      {"unknown function id", false, [](std::uint64_t) { lib().call(0, {}); }},
      {"argument buffer ends before the client handle", false,
       [](std::uint64_t) {
         // Three bytes are too few for the eight of a handle.
         lib().call(9, {1, 2, 3});
       }},
      {"client handle is not in the table", false, [&](std::uint64_t) { lib().call(9, unknown_handle); }},
      {"argument buffer lengths are inconsistent", false,
       [](std::uint64_t) { lib().dispatch(12, 1, lib().alloc(8), 8, -1); }},
      {"bytes left over after the arguments", false, [](std::uint64_t) { lib().call(12, {0}); }},
      {"bytes left over after the arguments", true,
       [](std::uint64_t h) {
         Bytes args = handle_arg(h);
         args.push_back(0);
         lib().call(kStatus, args);
       }},
      {"argument buffer ends before all arguments", true,
       [](std::uint64_t h) {
         Bytes args = handle_arg(h);
         // Only the first of the two log arguments is given, so the buffer ends where the second
         // should begin.
         put_u64(args, 0);
         lib().call(kLogs, args);
       }},
      {"string argument is malformed", true,
       [](std::uint64_t h) { lib().call(kStart, string_arg(h, 2, "\xC3(")); }},
      {"string argument is malformed", true,
       [](std::uint64_t h) { lib().call(kStart, string_arg(h, 0xFFFFFFFFu, "")); }},
      {"string argument is malformed", true,
       [](std::uint64_t h) { lib().call(kStart, string_arg(h, 10, "abc")); }},
      {"retain of a client handle that is not in the table", false,
       [](std::uint64_t) { lib().retain(999999); }},
      {"release of a client handle that is not in the table", false,
       [](std::uint64_t) { lib().release(999999); }},
      {"no operation replies synchronously", false,
       [](std::uint64_t) { lib().dispatch_sync(9, lib().alloc(0), 0, 0); }},
  };
  for (const Breach& b : breaches) {
    SCOPED_TRACE(b.what);
    // The whole block runs in the child process, so the hook, the service and the client never
    // touch the parent. The program's hook is set before the library is initialised, because the
    // library's hook passes on to the one it finds at that moment.
    EXPECT_DEATH(
        {
          std::set_terminate(previous_terminate_hook);
          lib().call_and_wait(kInit, {});
          FakeLeafProcess service;
          std::uint64_t client = 0;
          if (b.needs_client) {
            service.start();
            client = connect_ok();
          }
          b.call(client);
        },
        kFatalReport + b.what + "\n.*" + kPreviousHookRan);
  }
  // Before initialisation the report is written all the same, and the
  // process's own hook runs.
  EXPECT_DEATH(
      {
        std::set_terminate(previous_terminate_hook);
        lib().call(15, {});
      },
      kFatalReport + "unknown function id\n.*" + kPreviousHookRan);
}

}  // namespace
