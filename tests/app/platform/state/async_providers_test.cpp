/*
 * Drives asynchronous providers by hand to check their loading, data and error states. Builds that
 * use waitForPending() leave a Completer in a list, the test completes the entries in the order it
 * wants, and settle() lets the waiting coroutines resume before the state is read. The fixture
 * points the global list at its own vector for the length of a test, so such a provider must not
 * be built outside one.
 */
#include <gtest/gtest.h>

#include "platform/async/completer.h"
#include "platform/state/state.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using test::settle;

// Global because the providers are namespace constants and their builds cannot reach the fixture.
std::vector<Completer<int>>* pending = nullptr;

// The list and the coroutine hold copies of one Completer that share a result, so completing
// completers[i] resumes the wait that was started as number i, counting from 0.
QCoro::Task<int> waitForPending() {
  Completer<int> c;
  pending->push_back(c);
  co_return co_await c.wait();
}

// Kept alive so that its value survives settle() without a listener; the reload checks need that
// old value.
const FutureProvider<int> answerProvider{"answerProvider", [](Ref) { return waitForPending(); },
                                         Lifetime::keepAlive};

class Loader : public AsyncNotifier<int> {
 public:
  QCoro::Task<int> build() override { return waitForPending(); }
  QCoro::Task<> reload() {
    // Carries the old value into the loading state, so a view can go on showing it during the
    // reload.
    setState(AsyncValue<int>::loading().copyWithPrevious(state()));
    try {
      setState(AsyncValue<int>::data(co_await waitForPending()));
    } catch (...) {
      setState(AsyncValue<int>::error(std::current_exception()).copyWithPrevious(state()));
    }
  }
};
const AsyncNotifierProvider<Loader> loaderProvider{"loaderProvider"};

class AsyncProvidersTest : public ::testing::Test {
 protected:
  void SetUp() override { pending = &completers; }
  void TearDown() override { pending = nullptr; }
  std::vector<Completer<int>> completers;
};

TEST_F(AsyncProvidersTest, FutureProviderGoesFromLoadingToDataAndKeepsValueOnReload) {
  ProviderContainer c;
  auto first = c.read(answerProvider);
  EXPECT_TRUE(first.isLoading());
  EXPECT_FALSE(first.hasValue());
  ASSERT_EQ(completers.size(), 1u);
  completers[0].complete(7);
  settle();
  auto loaded = c.read(answerProvider);
  EXPECT_FALSE(loaded.isLoading());
  EXPECT_EQ(loaded.requireValue(), 7);

  // Invalidating does not start the build by itself in this test: the read that follows does, and
  // adds the second completer.
  c.invalidate(answerProvider);
  auto reloading = c.read(answerProvider);
  EXPECT_TRUE(reloading.isLoading());
  EXPECT_TRUE(reloading.isReloading());
  ASSERT_NE(reloading.valueOrNull(), nullptr);
  EXPECT_EQ(*reloading.valueOrNull(), 7);

  ASSERT_EQ(completers.size(), 2u);
  completers[1].completeError(std::runtime_error("offline"));
  settle();
  auto failed = c.read(answerProvider);
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(failed.errorOrNull()->message, "offline");
  ASSERT_NE(failed.valueOrNull(), nullptr);  // the old value survives the error
  EXPECT_EQ(*failed.valueOrNull(), 7);
}

TEST_F(AsyncProvidersTest, OutdatedBuildResultIsDropped) {
  ProviderContainer c;
  c.read(answerProvider);
  c.invalidate(answerProvider);
  c.read(answerProvider);
  ASSERT_EQ(completers.size(), 2u);
  // The newer build finishes first, so the older result arrives when the provider has already
  // moved on to 2.
  completers[1].complete(2);
  settle();
  completers[0].complete(1);  // finishes late: must not overwrite
  settle();
  EXPECT_EQ(c.read(answerProvider).requireValue(), 2);
}

TEST_F(AsyncProvidersTest, ReadFutureWaitsForTheFirstValueOrError) {
  ProviderContainer c;
  // The call itself starts the provider: its completer is in the list before runTask() drives the
  // wait.
  auto waiting = readFuture(c, answerProvider);
  ASSERT_EQ(completers.size(), 1u);
  completers[0].complete(11);
  EXPECT_EQ(runTask(std::move(waiting)), 11);
  // Already loaded: no wait.
  EXPECT_EQ(runTask(readFuture(c, answerProvider)), 11);

  c.invalidate(answerProvider);
  // The old value 11 is still known at this point, but a reload is due, so the future waits for
  // the new outcome and passes on its error.
  auto failing = readFuture(c, answerProvider);
  completers.back().completeError(std::runtime_error("bad"));
  EXPECT_THROW(runTask(std::move(failing)), std::runtime_error);
}

// The provider never loads: only its container going ends the wait. A wait
// left hanging keeps its coroutine for good (a leak under the sanitizers).
TEST_F(AsyncProvidersTest, ReadFutureEndsCancelledWhenItsContainerGoes) {
  struct Outcome {
    bool done = false;
    bool cancelled = false;
  } outcome;
  auto c = std::make_unique<ProviderContainer>();
  // The lambda captures nothing and takes the outcome as a pointer parameter. Parameters live in
  // the coroutine frame, whereas captures would die with the temporary lambda while the coroutine
  // is still suspended.
  [](QCoro::Task<int> waiting, Outcome* out) -> QCoro::Task<> {
    try {
      co_await std::move(waiting);
    } catch (const CancelledError&) {
      out->cancelled = true;
    }
    out->done = true;
  }(readFuture(*c, answerProvider), &outcome);
  settle();
  ASSERT_EQ(completers.size(), 1u);
  EXPECT_FALSE(outcome.done);
  c.reset();
  settle();
  EXPECT_TRUE(outcome.done);
  EXPECT_TRUE(outcome.cancelled);
  // The provider's own work ending later changes nothing.
  completers[0].complete(3);
  settle();
}

TEST_F(AsyncProvidersTest, AsyncNotifierReloadKeepsPreviousValue) {
  ProviderContainer c;
  std::vector<AsyncValue<int>> seen;
  auto sub = c.listen(loaderProvider, [&](auto, const AsyncValue<int>& v) { seen.push_back(v); });
  completers.at(0).complete(1);
  settle();
  auto notifier = c.read(loaderProvider.notifier());
  // Runs up to its first wait at once, so the second completer exists on the next line. The
  // listener then sees data 1, loading with 1 kept, and data 2.
  auto reload = notifier->reload();
  completers.at(1).complete(2);
  runTask(std::move(reload));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].requireValue(), 1);
  EXPECT_TRUE(seen[1].isLoading());
  EXPECT_EQ(*seen[1].valueOrNull(), 1);
  EXPECT_EQ(seen[2].requireValue(), 2);
}

TEST_F(AsyncProvidersTest, StreamProviderFollowsEventsAndCancelsOnDispose) {
  // The provider is static and outlives the controller, so it finds the current one through this
  // pointer.
  static StreamController<int>* source = nullptr;
  static const StreamProvider<int> ticks{"ticks", [](Ref) { return source->stream(); }};
  StreamController<int> controller;
  source = &controller;
  ProviderContainer c;
  {
    auto sub = c.listen(ticks, [](auto, const AsyncValue<int>&) {});
    EXPECT_TRUE(c.read(ticks).isLoading());
    EXPECT_TRUE(controller.hasListener());
    // Events reach the state at once: no settle() is needed between add() and the read.
    controller.add(1);
    EXPECT_EQ(c.read(ticks).requireValue(), 1);
    controller.addError(std::runtime_error("broken"));
    EXPECT_TRUE(c.read(ticks).hasError());
    EXPECT_EQ(*c.read(ticks).valueOrNull(), 1);
    controller.add(2);
    EXPECT_EQ(c.read(ticks).requireValue(), 2);
  }
  // The subscription ended with the block above, but the provider is disposed only when the event
  // loop turns.
  settle();
  EXPECT_FALSE(c.exists(ticks));
  EXPECT_FALSE(controller.hasListener());
  source = nullptr;
}

TEST_F(AsyncProvidersTest, DisposedNotifierIgnoresLateResults) {
  static const AsyncNotifierProvider<Loader> shortLived{"shortLived", Lifetime::autoDispose};
  ProviderContainer c;
  c.read(shortLived);
  // Nobody listens, so the provider is disposed here while its build still waits for the first
  // completer.
  settle();
  EXPECT_FALSE(c.exists(shortLived));
  completers.at(0).complete(5);  // must not crash or resurrect it
  settle();
  EXPECT_FALSE(c.exists(shortLived));
}

}  // namespace
}  // namespace zorva
