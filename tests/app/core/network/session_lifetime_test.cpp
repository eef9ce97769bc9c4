#include "session_fixture.h"

#include "core/network/session_stamp.h"

namespace zorva::test {
namespace {

QCoro::Task<bool> lifetimeTaskDone(QCoro::Task<> task) {
  co_await std::move(task);
  co_return true;
}

// A refresh keeps its controller alive: the provider may let it go (here by
// an invalidation) while the refresh waits for the backend.
TEST_F(SessionFixture, ARefreshOutlivesItsControllersProvider) {
  signIn("stale-token", "refresh-0");
  control({{"refreshDelayMs", 300}});
  // Nothing but the provider holds the controller.
  Running<bool> refresh(
      lifetimeTaskDone(container->read(tokenRefreshControllerProvider)->triggerCentralizedRefresh()));
  ASSERT_TRUE(pumpUntil([&] { return countRequests("PATCH", "/api/v1/public/auth/sessions") == 1; }));
  container->invalidate(tokenRefreshControllerProvider);
  ASSERT_TRUE(refresh.waitDone());
  EXPECT_FALSE(refresh.state->error);
  EXPECT_EQ(*runTask(tokens()->getRefreshToken()).value(), "refresh-1");
}

// A stamp follows the session of its container while the container lives;
// an answer that comes after the container went belongs to no current session.
TEST_F(SessionFixture, AStampIsCurrentOnlyInItsSessionWhileItsContainerLives) {
  signIn("access-0", "refresh-0");
  const SessionStamp session = SessionStamp::of(*container);
  const int stamp = session.take();
  EXPECT_TRUE(session.isCurrent(stamp));
  auth()->setUnauthenticated(std::nullopt);
  EXPECT_FALSE(session.isCurrent(stamp));
  const int signedOut = session.take();
  EXPECT_TRUE(session.isCurrent(signedOut));
  container.reset();
  EXPECT_FALSE(session.isCurrent(signedOut));
  EXPECT_FALSE(session.isCurrent(session.take()));
}

}  // namespace
}  // namespace zorva::test
