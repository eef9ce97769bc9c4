#include "platform/async/microtask.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "captured_errors.h"
#include "platform/async/completer.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::CapturedErrors;
using test::settle;

TEST(MicrotaskTest, AThrowingTaskIsReportedAndTheQueueKeepsRunning) {
  CapturedErrors errors;
  std::vector<std::string> ran;
  scheduleMicrotask([&] { ran.push_back("a"); });
  scheduleMicrotask([] { throw std::runtime_error("task failed"); });
  scheduleMicrotask([&] { ran.push_back("b"); });
  settle();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(errors.messages, std::vector<std::string>{"task failed"});

  // Later turns still drain: the failure left nothing marked busy.
  scheduleMicrotask([] { throw 7; });
  scheduleMicrotask([&] { ran.push_back("c"); });
  settle();
  EXPECT_EQ(ran.back(), "c");
  EXPECT_EQ(errors.messages.size(), 2u);

  // Also when a test drains by hand.
  scheduleMicrotask([] { throw std::logic_error("by hand"); });
  scheduleMicrotask([&] { ran.push_back("d"); });
  drainMicrotasks();
  EXPECT_EQ(ran.back(), "d");
  EXPECT_EQ(errors.messages.back(), "by hand");
}

// A task that opens a nested event loop (a modal dialog does) must not hold
// the continuations queued meanwhile until that loop closes.
TEST(MicrotaskTest, TasksQueuedInsideANestedEventLoopRunInsideIt) {
  std::vector<std::string> ran;
  bool timedOut = false;
  Completer<int> reply;
  auto waiter = [](Completer<int> c, std::vector<std::string>* log) -> QCoro::Task<> {
    const int v = co_await c.wait();
    log->push_back("resumed " + std::to_string(v));
  };
  auto pending = waiter(reply, &ran);

  // Outside the task, so that a task running late still finds it.
  QEventLoop modal;
  scheduleMicrotask([&] {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      modal.quit();
    });
    guard.start(2000);
    // Queued from inside this task, and from an event the nested loop serves.
    scheduleMicrotask([&] { ran.push_back("queued by the modal task"); });
    QTimer::singleShot(0, [&] {
      reply.complete(5);
      scheduleMicrotask([&] {
        ran.push_back("queued by an event");
        modal.quit();
      });
    });
    modal.exec();
    ran.push_back("modal closed");
  });
  scheduleMicrotask([&] { ran.push_back("queued before the modal opened"); });
  settle();

  EXPECT_FALSE(timedOut);
  EXPECT_EQ(ran, (std::vector<std::string>{"queued before the modal opened", "queued by the modal task",
                                           "resumed 5", "queued by an event", "modal closed"}));
}

// A long chain of continuations, each queued by the one before (a sign-out's
// teardown is one), hands the event loop back between slices: timers, input
// and painting are not held until the whole chain has run.
TEST(MicrotaskTest, ALongChainOfTasksLetsTheEventLoopInBetween) {
  constexpr int kTasks = 60;
  int ran = 0;
  int ranAtFirstTick = -1;
  QEventLoop loop;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (ranAtFirstTick < 0 && ran > 0) ranAtFirstTick = ran;
  });
  std::function<void()> step = [&] {
    // A few milliseconds of work in each task.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (std::chrono::steady_clock::now() < until) {
    }
    if (++ran < kTasks) {
      scheduleMicrotask(step);
    } else {
      loop.quit();
    }
  };
  scheduleMicrotask(step);
  ticker.start();
  loop.exec();
  EXPECT_EQ(ran, kTasks);
  EXPECT_GT(ranAtFirstTick, 0);
  EXPECT_LT(ranAtFirstTick, kTasks / 2) << "the chain held the event loop";

  // Draining by hand still runs the chain to its end.
  ran = 0;
  scheduleMicrotask(step);
  drainMicrotasks();
  EXPECT_EQ(ran, kTasks);
  settle();
}

}  // namespace
}  // namespace zorva
