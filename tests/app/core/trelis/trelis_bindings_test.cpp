// The bindings against the built library and the fake tunnel service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/trelis/desktop_service_client.h"
#include "core/trelis/desktop_service_client_events.h"
#include "core/trelis/trelis_error.h"
#include "core/trelis/trelis_library.h"
#include "fake_leaf_fixture.h"
#include "run_task.h"

namespace zorva::trelis {
namespace {

using test::FakeLeafService;
using test::runTask;
using ::testing::HasSubstr;
using E = DesktopServiceEvent;

// Runs the event loop until `done` holds or the time is up.
template <typename F>
bool waitUntil(F done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with no time
  // left. It is called again on every turn and should be cheap and free of side effects.
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    test::settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST(TrelisLoadTest, CallsBeforeInitialisationAreRefused) {
  // Initialisation outlasts a single test, so the refusal can only be seen if no earlier test in
  // this process has initialised the bindings.
  if (isTrelisInitialized()) GTEST_SKIP() << "initialised by an earlier test";
  EXPECT_THROW(runTask(connectLeafService()), TrelisStateError);
}

TEST(TrelisLoadTest, RefusesALibraryOfAnotherBuild) {
  try {
    // The library file is the real one and only the expected hash is off by one, so the failure
    // comes from the comparison. The message must name both hashes, the wanted and the actual one.
    TrelisLibrary::open(TrelisLibrary::defaultPath(), TrelisLibrary::kContentHash + 1);
    FAIL() << "a library with another content hash was accepted";
  } catch (const TrelisLoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr("out of step"));
    EXPECT_THAT(e.what(), HasSubstr(std::to_string(TrelisLibrary::kContentHash + 1)));
    EXPECT_THAT(e.what(), HasSubstr(std::to_string(TrelisLibrary::kContentHash)));
  }

  // Two more ways to fail: a file that exists but is no shared object, and a path with no file.
  // Both are tried through open() and through the initialising task, which must pass the same
  // error type to its caller.
  QTemporaryDir dir;
  const QString notALibrary = dir.path() + "/libtrelis.so";
  QFile f(notALibrary);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a shared object");
  f.close();
  for (const QString& path : {notALibrary, dir.path() + "/missing.so"}) {
    EXPECT_THROW(TrelisLibrary::open(path), TrelisLoadError) << path.toStdString();
    EXPECT_THROW(runTask(initializeTrelisAt(path)), TrelisLoadError);
  }
  // A refused load leaves the bindings as they were, ready for another try.
  EXPECT_NO_THROW(runTask(initializeTrelis()));
  EXPECT_TRUE(isTrelisInitialized());
}

// Each test gets its own service folder, and the environment is set when the member is
// constructed, before any connect. The process itself is not started here, because tests pass
// different switches to start(). SetUp() runs for every test, so initializeTrelis() has to accept
// being called when the bindings are already loaded.
class TrelisBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runTask(initializeTrelis());
    ASSERT_TRUE(isTrelisInitialized());
  }
  FakeLeafService service;
};

TEST_F(TrelisBindingsTest, StartReloadStopSnapshotAndClose) {
  ASSERT_TRUE(service.start());
  DesktopServiceClient client = runTask(connectLeafService());

  // The non-ASCII name makes the text longer in UTF-8 bytes than in characters, so a length taken
  // from the QString would be wrong.
  DesktopServiceStatus started = runTask(client.start(QString::fromUtf8("[General]\nname = caf\xc3\xa9\n")));
  EXPECT_EQ(started.state, DesktopServiceState::running);
  DesktopServiceStatus reloaded = runTask(client.reload("[General]\n"));
  EXPECT_GT(reloaded.statusRevision, started.statusRevision);
  EXPECT_GT(reloaded.generation, started.generation);

  DesktopServiceSnapshot snap = runTask(client.snapshot());
  // Nothing changes the status between the reload and this call, so the snapshot must repeat it
  // field for field, revision included.
  EXPECT_EQ(snap.status, reloaded);
  ASSERT_EQ(snap.logs.entries->size(), 2u);
  EXPECT_EQ(snap.logs.entries->at(0).message, "tunnel core started");
  EXPECT_EQ(snap.logs.entries->at(1).level, 3);

  // A configuration far larger than the first argument buffer grows it.
  const QString large = "[General]\n" + QString("# padding line\n").repeated(20000);
  // The text is 10 + 20000 * 15 = 300010 characters long.
  EXPECT_EQ(runTask(client.reload(large)).state, DesktopServiceState::running);

  EXPECT_EQ(runTask(client.stop()).state, DesktopServiceState::stopped);
  runTask(client.close());
  // The handle still exists after close(), but a call through it must fail with the library's
  // error and not wait for an answer.
  try {
    runTask(client.stop());
    FAIL() << "a closed client answered";
  } catch (const TrelisError& e) {
    EXPECT_EQ(e.text(), "leaf-service IPC connection closed");
  }
  // The pattern is anchored at both ends and leaves the frame id open, so it counts start requests
  // only. Exactly one means that the call was neither repeated nor lost.
  EXPECT_TRUE(service.logLines().filter(QRegularExpression("^frame \\d+ start$")).size() == 1)
      << service.logLines().join('|').toStdString();
  // Every call above was answered or refused, so no waiting entry may remain.
  EXPECT_EQ(TrelisLibrary::pendingCalls(), 0u);
}

TEST_F(TrelisBindingsTest, LibraryErrorTextsReachTheCallerUnchanged) {
  // The switch makes the service answer start with an error. Its code comes back as InvalidRequest
  // inside the library's sentence, and the words after the second colon come back as they were
  // given.
  ASSERT_TRUE(
      service.start({"--on", "start=error:invalid_request:Windows service configuration is not allowed"}));
  DesktopServiceClient client = runTask(connectLeafService());
  try {
    runTask(client.start("[General]\n"));
    FAIL() << "the refusal was not raised";
  } catch (const TrelisError& e) {
    EXPECT_EQ(
        e.text(),
        "leaf-service rejected the request (InvalidRequest): Windows service configuration is not allowed");
    // what() and text() must agree, so that handlers which only know std::exception see the same
    // message.
    EXPECT_STREQ(e.what(), e.text().toStdString().c_str());
  }
  // The refusal concerned one request; the session is still open and has to be closed.
  runTask(client.close());
}

TEST_F(TrelisBindingsTest, ConnectFailureCarriesTheLibraryText) {
  // The service does start and listen; it is the greeting on connect that fails, so no client is
  // ever handed out and there is nothing to close.
  ASSERT_TRUE(service.start({"--hello", "wrong-version"}));
  try {
    runTask(connectLeafService());
    FAIL() << "connected to a service of another protocol version";
  } catch (const TrelisError& e) {
    EXPECT_EQ(e.text(),
              "leaf-service IPC protocol error: server protocol version 4 does not match client version 3");
  }
}

TEST_F(TrelisBindingsTest, EventsArePulledInOrderThroughTheFilter) {
  ASSERT_TRUE(service.start());
  DesktopServiceClient client = runTask(connectLeafService());
  std::vector<E> seen;
  std::exception_ptr failure;
  // The handlers write to locals by reference, so those are declared before the subscription and
  // outlive it.
  Subscription sub =
      revisionedEvents(client, revisionFilter(client))
          .listen([&](const E& e) { seen.push_back(e); }, [&](std::exception_ptr e) { failure = e; });
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0].tag(), 4);  // the opening snapshot passes whole

  runTask(client.start("[General]\n"));
  runTask(client.stop());
  // Expected tags in order are 4 (snapshot), 0 (running), 2 (appended log line) and 0 (stopped).
  // The wait accepts more than four events and the exact check after it does not, so a duplicate
  // that slipped through the filter would be noticed.
  ASSERT_TRUE(waitUntil([&] { return seen.size() >= 4; }));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].tag(), 0);
  EXPECT_EQ(std::get<0>(seen[1].value).field0.state, DesktopServiceState::running);
  EXPECT_EQ(seen[2].tag(), 2);
  EXPECT_EQ(std::get<2>(seen[2].value).entries->at(0).message, "tunnel core started");
  EXPECT_EQ(seen[3].tag(), 0);
  EXPECT_EQ(std::get<0>(seen[3].value).field0.state, DesktopServiceState::stopped);
  // revisionFilter() is asked again here and must return the filter the stream is using; a fresh
  // one would not know the last status revision.
  EXPECT_EQ(revisionFilter(client)->lastStatusRevision(), std::get<0>(seen[3].value).field0.statusRevision);
  EXPECT_FALSE(failure);

  // Closing the session ends the stream with the library's text.
  runTask(client.close());
  // The end caused by close() arrives as an error through the second handler, not as a silent
  // stop.
  ASSERT_TRUE(waitUntil([&] { return failure != nullptr; }));
  try {
    std::rethrow_exception(failure);
  } catch (const TrelisError& e) {
    EXPECT_EQ(e.text(), "leaf-service IPC event stream closed");
  }
}

TEST_F(TrelisBindingsTest, OneEventStreamPerClientAndANewOneAfterCancel) {
  ASSERT_TRUE(service.start());
  DesktopServiceClient client = runTask(connectLeafService());
  std::vector<E> first;
  Subscription a =
      revisionedEvents(client, revisionFilter(client)).listen([&](const E& e) { first.push_back(e); });
  // Waiting for the first event makes sure that the stream really runs and the shared filter has
  // taken in the opening snapshot before a second one is tried.
  ASSERT_TRUE(waitUntil([&] { return !first.empty(); }));

  std::exception_ptr refused;
  Subscription b = revisionedEvents(client, revisionFilter(client))
                       .listen([](const E&) {}, [&](std::exception_ptr e) { refused = e; });
  // No event loop runs between listen() and this check, so the refusal has to be delivered inside
  // listen() itself.
  ASSERT_TRUE(refused);
  try {
    std::rethrow_exception(refused);
  } catch (const TrelisStateError& e) {
    EXPECT_STREQ(e.what(), "only one leaf-service event stream may consume a client");
  }

  // After the first is cancelled a new stream starts. It shares the filter
  // and takes over the event call the first left waiting: nothing is lost
  // and no second waiter reaches the library.
  a.cancel();
  // Done while nobody listens, so the change has to be kept for the next stream.
  runTask(client.stop());
  std::vector<E> second;
  std::exception_ptr failure;
  Subscription c =
      revisionedEvents(client, revisionFilter(client))
          .listen([&](const E& e) { second.push_back(e); }, [&](std::exception_ptr e) { failure = e; });
  // A tag 0 and a tag 3 with no tag 1 match how the filter splits a snapshot whose status and logs
  // are new but whose statistics are not. With a fresh filter a snapshot would pass whole, as tag
  // 4.
  ASSERT_TRUE(waitUntil([&] { return second.size() >= 2; }));
  EXPECT_EQ(second[0].tag(), 0);
  EXPECT_EQ(std::get<0>(second[0].value).field0.state, DesktopServiceState::stopped);
  EXPECT_EQ(second[1].tag(), 3);  // the stopped log line; the statistics are unchanged

  runTask(client.start("[General]\n"));
  ASSERT_TRUE(waitUntil([&] { return second.size() >= 4; }));
  EXPECT_EQ(std::get<0>(second[2].value).field0.state, DesktopServiceState::running);
  EXPECT_EQ(second[3].tag(), 2);
  // The cancelled subscriber still has only its opening snapshot; none of the later events reached
  // it.
  EXPECT_EQ(first.size(), 1u);
  EXPECT_FALSE(failure);
  c.cancel();
  runTask(client.close());
}

TEST_F(TrelisBindingsTest, DroppingTheLastHandleReleasesTheSession) {
  ASSERT_TRUE(service.start());
  {
    DesktopServiceClient client = runTask(connectLeafService());
    // Both handles refer to one session, and a call through the copy works. The session may end
    // only when the block has destroyed both.
    DesktopServiceClient copy = client;
    runTask(copy.snapshot());
  }
  // The library frees the client with its last reference, which ends the
  // session without a close.
  EXPECT_TRUE(service.waitForLogLine("disconnected"));
}

// Starts a call and keeps the client; its task is dropped with the object.
class Owner : public QObject {
 public:
  // The task is started in the body, when all members are initialised, because run() reads the
  // client before its first suspension.
  explicit Owner(DesktopServiceClient c) : client(std::move(c)) {
    pending = std::make_unique<QCoro::Task<>>(run(this));
  }
  // Static, with a QPointer instead of this, because the body may resume after the object has been
  // deleted. The pointer is then null and the result is dropped.
  static QCoro::Task<> run(QPointer<Owner> self) {
    // A handle of its own, so the waiting call does not depend on the member of an object that may
    // go away.
    DesktopServiceClient client = self->client;
    DesktopServiceSnapshot snap = co_await client.snapshot();
    if (self) self->seen = snap.status.statusRevision;
  }
  DesktopServiceClient client;
  std::unique_ptr<QCoro::Task<>> pending;
  std::int64_t seen = -1;
};

TEST_F(TrelisBindingsTest, ReplyAfterItsOwnerIsGoneIsHarmless) {
  // The snapshot request is answered late, which leaves time to delete the owner while its call
  // still waits.
  ASSERT_TRUE(service.start({"--on", "get_status=late:200"}));
  {
    auto* owner = new Owner(runTask(connectLeafService()));
    delete owner;  // drops the task and the handle while the call waits
  }
  // The count falls to zero only if the late reply is still taken in and its entry removed. The
  // disconnect then shows that no forgotten handle keeps the session open.
  ASSERT_TRUE(waitUntil([] { return TrelisLibrary::pendingCalls() == 0; }));
  EXPECT_TRUE(service.waitForLogLine("disconnected"));
}

// Standard output into a pipe while alive; the library writes its
// warnings there.
class StdoutCapture {
 public:
  // Works on the file descriptor, so output that bypasses this program's C streams is caught too.
  // The flush comes first; otherwise text buffered earlier would end up in the pipe.
  StdoutCapture() {
    std::fflush(stdout);
    if (::pipe(fds_) != 0) std::abort();
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(fds_[1], STDOUT_FILENO);
  }
  // Flushes while the pipe is still in place, so captured text does not spill into the real
  // output, and only then restores the saved descriptor.
  ~StdoutCapture() {
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Text is kept in seen_ across reads and calls, so a message split over two reads is found, and
  // one already read matches at once. This loop does not run Qt's event loop; it sees only what is
  // written without its help.
  bool waitFor(const std::string& text, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (seen_.find(text) == std::string::npos) {
      const qint64 left = timeoutMs - timer.elapsed();
      if (left <= 0) return false;
      pollfd p{fds_[0], POLLIN, 0};
      // Polling in slices of at most 20 ms goes back to the deadline check after a timeout or an
      // interrupted call, and read() is reached only when it will not block.
      if (::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 20))) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(fds_[0], buf, sizeof buf);
      if (n > 0) seen_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::string seen_;
};

// The flag is set only after the reply resumes the coroutine, so it stays false while the call is
// pending. The library and the flag are held as plain pointers and must outlive the call.
QCoro::Task<> callEmptyLogs(TrelisLibrary* library, bool* answered) {
  co_await library->call(12, library->arguments());
  *answered = true;
}

// Runs in a child process: the quit cannot be taken back, and the refused
// call stays pending.
TEST(TrelisQuitDeathTest, RepliesAreRefusedOnceTheApplicationIsAboutToQuit) {
  // This style runs the test binary afresh for the child, instead of continuing from a fork, which
  // would carry over only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first call proves that replies normally arrive; without it, a missing second answer would
  // mean nothing. Invoking aboutToQuit by name emits the signal without ending the application.
  // After the refusal is seen, the loop runs for another 200 ms so that a wrongly delivered reply
  // would show. The result goes to stderr, which the matcher reads, while stdout is still
  // captured. _Exit skips the destructors, so the library is not torn down with a call still
  // pending.
  EXPECT_EXIT(
      {
        std::unique_ptr<TrelisLibrary> library = TrelisLibrary::open(TrelisLibrary::defaultPath());
        bool before = false;
        QCoro::Task<> first = callEmptyLogs(library.get(), &before);
        waitUntil([&] { return before; });
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
        bool after = false;
        StdoutCapture out;
        QCoro::Task<> second = callEmptyLogs(library.get(), &after);
        const bool refused = out.waitFor("refused the reply; dropped", 5000);
        waitUntil([&] { return after; }, 200);
        std::fprintf(stderr, "answered before quit: %d, refused after: %d, answered after: %d\n", before,
                     refused, after);
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "answered before quit: 1, refused after: 1, answered after: 0");
}

}  // namespace
}  // namespace zorva::trelis
