#include "session_fixture.h"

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

}  // namespace
}  // namespace zorva::test
