// Notifiers whose provider is disposed while their coroutines still wait.
#include <gtest/gtest.h>

#include "platform/async/cancellation.h"
#include "platform/async/completer.h"
#include "platform/state/state.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using test::settle;

// Replies in the order the waits began: in the save test 0 belongs to build(), 1 to the first save
// and 2 to the second.
std::vector<Completer<int>> replies;
// Counts the Session objects that exist, which shows whether a suspended coroutine still keeps its
// notifier.
int liveSessions = 0;

QCoro::Task<int> awaitReply() {
  Completer<int> c;
  replies.push_back(c);
  co_return co_await c.wait();
}

// Reads and writes its own members after each wait, as real controllers do.
class Session : public AsyncNotifier<int> {
 public:
  Session() { ++liveSessions; }
  ~Session() override { --liveSessions; }

  QCoro::Task<int> build() override {
    const int v = co_await awaitReply();
    // Writes to a member after the wait, so the object must still exist then, even if the provider
    // was disposed in between.
    lastReply_ = v;
    co_return v;
  }
  QCoro::Task<bool> save() {
    // Held in the coroutine frame, this reference keeps the notifier alive until save() ends.
    // Without it the member write below could hit a destroyed object.
    const auto self = this->self();
    const int v = co_await awaitReply();
    lastReply_ = v;
    // Being alive is not the same as being mounted: after disposal there is no state left to set,
    // so the result is dropped and the caller gets false.
    if (mounted()) setState(AsyncValue<int>::data(v));
    co_return mounted();
  }

 private:
  int lastReply_ = 0;
};

const AsyncNotifierProvider<Session> sessionProvider{"sessionProvider", Lifetime::autoDispose};

class NotifierLifetimeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    replies.clear();
    // A coroutine that never ended would still hold its Session and show up here.
    EXPECT_EQ(liveSessions, 0);
  }
};

TEST_F(NotifierLifetimeTest, ABuildStillWaitingKeepsItsNotifierPastDisposal) {
  ProviderContainer c;
  EXPECT_TRUE(c.read(sessionProvider).isLoading());
  // With no listener the provider goes in this turn, while its build is still suspended and holds
  // the one live session.
  settle();
  ASSERT_FALSE(c.exists(sessionProvider));
  EXPECT_EQ(liveSessions, 1);
  ASSERT_EQ(replies.size(), 1u);
  replies[0].complete(4);
  settle();
  EXPECT_EQ(liveSessions, 0);
  EXPECT_FALSE(c.exists(sessionProvider));
}

TEST_F(NotifierLifetimeTest, AMethodHoldingSelfEndsOnALiveObjectAndSeesItUnmounted) {
  ProviderContainer c;
  auto listener = c.listen(sessionProvider, [](const auto&, const auto&) {});
  ASSERT_EQ(replies.size(), 1u);
  replies[0].complete(1);
  settle();
  ASSERT_EQ(*c.read(sessionProvider).valueOrNull(), 1);

  // Saving while mounted lands in the state.
  auto saved = c.read(sessionProvider.notifier())->save();
  replies.at(1).complete(2);
  EXPECT_TRUE(runTask(std::move(saved)));
  EXPECT_EQ(*c.read(sessionProvider).valueOrNull(), 2);

  // The view goes away while a save waits.
  auto late = c.read(sessionProvider.notifier())->save();
  listener.cancel();
  // Disposes the provider right away instead of at the next turn, so the reply below surely
  // arrives after disposal.
  c.flush();
  ASSERT_FALSE(c.exists(sessionProvider));
  EXPECT_EQ(liveSessions, 1);
  replies.at(2).complete(3);
  EXPECT_FALSE(runTask(std::move(late)));
  EXPECT_EQ(liveSessions, 0);
}

TEST_F(NotifierLifetimeTest, DisposalCancelsTheRefsTokenButARebuildDoesNot) {
  static int rebuilds = 0;
  // Brings the Ref out of the build so that the test can ask for its token.
  static std::optional<Ref> kept;
  static const FutureProvider<int> waiting{"waiting", [](Ref ref) -> QCoro::Task<int> {
    ++rebuilds;
    kept = ref;
    Completer<int> answer;
    // Stops waiting once the provider goes, instead of waiting for ever.
    auto stop = ref.cancellationToken().onCancel(
        [answer]() mutable { answer.completeError(CancelledError()); });
    co_return co_await answer.wait();
  }};
  rebuilds = 0;
  ProviderContainer c;
  auto listener = c.listen(waiting, [](const auto&, const auto&) {});
  // Taken from the first build's Ref. The rebuild replaces kept, so this copy shows that the token
  // belongs to the provider's whole life and not to a single build.
  const CancellationToken token = kept->cancellationToken();
  c.invalidate(waiting);
  settle();
  EXPECT_EQ(rebuilds, 2);
  EXPECT_FALSE(token.isCancelled());

  listener.cancel();
  settle();
  ASSERT_FALSE(c.exists(waiting));
  EXPECT_TRUE(token.isCancelled());
  EXPECT_TRUE(kept->cancellationToken().isCancelled());
  // The optional is static, so it would otherwise hold the Ref beyond the container's end.
  kept.reset();
}

}  // namespace
}  // namespace zorva
