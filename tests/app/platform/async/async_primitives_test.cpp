/*
 * Checks the lock, time limit, fake clock, cancellation and completer primitives without waiting
 * for real time. A test calls a coroutine, which runs up to its first suspension, then advances
 * the fake clock or completes a completer, and hands the task to runTask, which returns its value
 * or throws its exception. Where something is queued for a later turn, settle() has to run before
 * its effect is checked.
 */
#include <gtest/gtest.h>

#include "platform/async/async_mutex.h"
#include "platform/async/cancellation.h"
#include "platform/async/completer.h"
#include "platform/async/time_limit.h"
#include "platform/time/fake_clock.h"
#include "captured_errors.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using test::settle;

// The lock is a local of the coroutine frame, so it is held across the sleep and released only
// when the frame's locals are destroyed after co_return. The start and end entries of one job
// therefore stay adjacent in the log unless two jobs overlap.
QCoro::Task<int> guardedJob(AsyncMutex& mutex, FakeClock& clock, std::vector<std::string>& log, int id,
                            int workMs) {
  auto lock = co_await mutex.lock();
  log.push_back("start " + std::to_string(id));
  co_await sleepFor(clock, Milliseconds(workMs));
  log.push_back("end " + std::to_string(id));
  co_return id * 100;
}

TEST(AsyncMutexTest, RunsJobsOneAtATimeInArrivalOrderEachWithItsOwnOutcome) {
  AsyncMutex mutex;
  FakeClock clock;
  std::vector<std::string> log;
  // The later jobs are shorter: without the lock they would finish first.
  auto a = guardedJob(mutex, clock, log, 1, 300);
  auto b = guardedJob(mutex, clock, log, 2, 200);
  auto c = guardedJob(mutex, clock, log, 3, 100);
  // Job 1 already holds the lock and sleeps; jobs 2 and 3 are suspended in lock().
  EXPECT_EQ(mutex.waiting(), 2u);
  // A later job starts its sleep only once it has the lock, so its timer does not exist yet at the
  // beginning. The clock moves in small steps, 1000 ms in all against 300 + 200 + 100 = 600 ms of
  // work.
  for (int i = 0; i < 10; ++i) clock.advance(Milliseconds(100));
  EXPECT_EQ(runTask(std::move(a)), 100);
  EXPECT_EQ(runTask(std::move(b)), 200);
  EXPECT_EQ(runTask(std::move(c)), 300);
  EXPECT_EQ(log, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
  EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, FailingJobReleasesTheLock) {
  AsyncMutex mutex;
  // The co_return is never reached but makes the lambda a coroutine, so the exception is stored in
  // the task instead of leaving the call.
  auto failing = mutex.run([]() -> QCoro::Task<int> { throw std::runtime_error("job failed"); co_return 0; });
  auto next = mutex.run([]() -> QCoro::Task<int> { co_return 5; });
  EXPECT_THROW(runTask(std::move(failing)), std::runtime_error);
  EXPECT_EQ(runTask(std::move(next)), 5);
  EXPECT_FALSE(mutex.isLocked());
}

// The frame keeps references, so the clock and the flag must outlive the work, even when its
// awaiter has given up.
QCoro::Task<int> slowWork(FakeClock& clock, bool& finished) {
  co_await sleepFor(clock, Milliseconds(500));
  finished = true;
  co_return 9;
}

TEST(TimeLimitTest, StopsWaitingButLetsTheWorkFinish) {
  FakeClock clock;
  bool finished = false;
  auto limited = withTimeLimit(slowWork(clock, finished), Milliseconds(100), clock);
  // The limit passes at 100 ms while the work still has 400 ms of its 500 to go.
  clock.advance(Milliseconds(100));
  EXPECT_THROW(runTask(std::move(limited)), TimeLimitExceeded);
  EXPECT_FALSE(finished);
  clock.advance(Milliseconds(400));
  settle();
  EXPECT_TRUE(finished);
}

TEST(TimeLimitTest, PassesResultAndErrorWithinTheLimit) {
  FakeClock clock;
  bool finished = false;
  auto ok = withTimeLimit(slowWork(clock, finished), Milliseconds(1000), clock);
  clock.advance(Milliseconds(500));
  EXPECT_EQ(runTask(std::move(ok)), 9);
  // The work's own timer fired at 500 ms. A count of zero means the limit's timer, due at 1000 ms,
  // was withdrawn as well.
  EXPECT_EQ(clock.pendingTimers(), 0);

  auto failing = []() -> QCoro::Task<> {
    throw std::runtime_error("step failed");
    co_return;
  };
  // The clock does not move here: the error has to come through without waiting for the limit.
  EXPECT_THROW(runTask(withTimeLimit(failing(), Milliseconds(10), clock)), std::runtime_error);
}

TEST(FakeClockTest, FiresTimersInTimeOrderAndRepeats) {
  FakeClock clock;
  std::vector<std::string> fired;
  auto late = clock.startTimer(Milliseconds(300), [&] { fired.push_back("late"); });
  auto early = clock.startTimer(Milliseconds(100), [&] { fired.push_back("early"); });
  auto every = clock.startTimer(Milliseconds(150), [&] { fired.push_back("tick"); }, true);
  auto cancelled = clock.startTimer(Milliseconds(50), [&] { fired.push_back("cancelled"); });
  cancelled.cancel();
  const auto before = clock.now();
  // Due up to 310 ms: early at 100, tick at 150, then late and the second tick both at 300, where
  // late comes first. The next tick would be at 450.
  clock.advance(Milliseconds(310));
  EXPECT_EQ(fired, (std::vector<std::string>{"early", "tick", "late", "tick"}));
  EXPECT_EQ(before.msecsTo(clock.now()), 310);
  every.cancel();
  clock.advance(Milliseconds(1000));
  EXPECT_EQ(fired.size(), 4u);
}

TEST(CancellationTest, CallbacksRunOnceAndRegistrationsCanBeDropped) {
  CancellationSource source;
  auto token = source.token();
  int calls = 0, dropped = 0;
  auto reg = token.onCancel([&] { ++calls; });
  {
    // The registration ends with this block and takes its callback along, so the cancel below
    // leaves dropped at 0.
    auto gone = token.onCancel([&] { ++dropped; });
  }
  EXPECT_FALSE(token.isCancelled());
  EXPECT_NO_THROW(token.throwIfCancelled());
  source.cancel();
  source.cancel();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dropped, 0);
  EXPECT_THROW(token.throwIfCancelled(), CancelledError);
  bool immediate = false;
  // On a token already cancelled the callback runs inside onCancel itself; nothing is settled
  // before the check.
  auto late = token.onCancel([&] { immediate = true; });
  EXPECT_TRUE(immediate);
}

TEST(CancellationTest, AThrowingCallbackDoesNotKeepTheOthersFromRunning) {
  test::CapturedErrors errors;
  CancellationSource source;
  int calls = 0;
  auto first = source.token().onCancel([] { throw std::runtime_error("undo failed"); });
  auto second = source.token().onCancel([&] { ++calls; });
  // The exception goes to the platform error hook, which errors has taken over, and not to the
  // caller of cancel().
  EXPECT_NO_THROW(source.cancel());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"undo failed"});
}

TEST(CompleterTest, ResumesEveryAwaiterAndCompletesOnlyOnce) {
  Completer<int> c;
  // Each coroutine owns its copy of the completer, and the copies share one state: completing c
  // resumes both, each returning 1 + 1 = 2.
  auto waiter = [](Completer<int> c) -> QCoro::Task<int> { co_return co_await c.wait() + 1; };
  auto a = waiter(c);
  auto b = waiter(c);
  EXPECT_TRUE(c.complete(1));
  // The result tells whether this call settled the completer. A later value or error is refused
  // and the first value stays.
  EXPECT_FALSE(c.complete(2));
  EXPECT_FALSE(c.completeError(std::runtime_error("late")));
  EXPECT_EQ(runTask(std::move(a)), 2);
  EXPECT_EQ(runTask(std::move(b)), 2);
}

TEST(CompleterTest, CallbacksRunAfterCompletionUnlessWithdrawn) {
  Completer<int> c;
  std::vector<std::string> seen;
  auto kept = c.onComplete([&] { seen.push_back("kept"); });
  auto withdrawn = c.onComplete([&] { seen.push_back("withdrawn"); });
  auto withdrawnLate = c.onComplete([&] { seen.push_back("withdrawn after completion"); });
  withdrawn.reset();
  c.complete(1);
  EXPECT_TRUE(seen.empty());  // never inside complete()
  // The callback is still waiting for its turn after complete(), so dropping the registration now
  // is early enough to stop it.
  withdrawnLate.reset();
  settle();
  EXPECT_EQ(seen, std::vector<std::string>{"kept"});

  // Registered on a completed completer: runs on the next turn.
  auto late = c.onComplete([&] { seen.push_back("late"); });
  settle();
  EXPECT_EQ(seen.back(), "late");

  // An error completes too.
  Completer<void> failing;
  bool called = false;
  auto onError = failing.onComplete([&] { called = true; });
  failing.completeError(std::runtime_error("no"));
  settle();
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace zorva
