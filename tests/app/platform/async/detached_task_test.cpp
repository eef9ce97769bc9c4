/*
 * Checks that a task started without an awaiter delivers its failure to the platform error hook,
 * wrapped with the name it was started under. Each test installs Reported first, starts tasks with
 * startTask, and opens a gate where the task should fail or finish later. Success must leave the
 * record empty.
 */
#include "platform/async/detached_task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/completer.h"
#include "platform/async/platform_error.h"
#include "run_task.h"

namespace zorva {
namespace {

// What reaches the platform error hook, as name and cause text.
struct Reported {
  std::vector<std::string> names;
  std::vector<std::string> causes;
  PlatformErrorHook previous;
  Reported() {
    // The hook receives a wrapper, so it is opened in two steps: the outer rethrow yields the
    // name, the inner one the original exception. A failure that is no TaskFailure adds a name but
    // no cause.
    previous = setPlatformErrorHook([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const TaskFailure& failure) {
        names.push_back(failure.name());
        try {
          std::rethrow_exception(failure.cause());
        } catch (const std::exception& cause) {
          causes.push_back(cause.what());
        } catch (...) {
          causes.push_back("?");
        }
      } catch (...) {
        names.push_back("not a task failure");
      }
    });
  }
  ~Reported() { setPlatformErrorHook(std::move(previous)); }
};

// The co_return after the throw is what makes this a coroutine.
QCoro::Task<int> throwsAtOnce() {
  throw std::runtime_error("before the first wait");
  co_return 0;
}

// The gate is taken by value so that the frame owns its copy while suspended; resumed points into
// the test, which must outlive the task.
QCoro::Task<> throwsAfterWaiting(Completer<> gate, bool* resumed) {
  co_await gate.wait();
  *resumed = true;
  throw std::logic_error("after a wait");
}

QCoro::Task<> throwsSomethingElse() {
  throw 42;
  co_return;
}

TEST(DetachedTaskTest, WhatAStartedTaskThrowsIsReportedOnceUnderItsName) {
  Reported reported;
  startTask("at once", throwsAtOnce());
  EXPECT_EQ(reported.names, std::vector<std::string>{"at once"});
  EXPECT_EQ(reported.causes, std::vector<std::string>{"before the first wait"});

  // Its caller moved on long before the task fails; the failure still
  // arrives, once, and the caller's frame is not involved.
  Completer<> gate;
  bool resumed = false;
  startTask("after waiting", throwsAfterWaiting(gate, &resumed));
  // The second task is parked at its gate, so only the first failure is recorded so far.
  EXPECT_EQ(reported.names.size(), 1u);
  gate.complete();
  test::settle();
  EXPECT_TRUE(resumed);
  EXPECT_EQ(reported.names, (std::vector<std::string>{"at once", "after waiting"}));
  EXPECT_EQ(reported.causes.back(), "after a wait");

  startTask("not an exception class", throwsSomethingElse());
  EXPECT_EQ(reported.names.back(), "not an exception class");
  EXPECT_EQ(reported.causes.back(), "?");
  EXPECT_EQ(reported.names.size(), 3u);
}

TEST(DetachedTaskTest, ATaskThatSucceedsReportsNothing) {
  Reported reported;
  Completer<> gate;
  bool resumed = false;
  // Everything the lambda needs comes as a parameter: parameters are copied into the coroutine
  // frame, while captures would stay in the lambda object.
  auto succeeds = [](Completer<> g, bool* done) -> QCoro::Task<> {
    co_await g.wait();
    *done = true;
  };
  startTask("succeeds", succeeds(gate, &resumed));
  gate.complete();
  test::settle();
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(reported.names.empty());
}

}  // namespace
}  // namespace zorva
