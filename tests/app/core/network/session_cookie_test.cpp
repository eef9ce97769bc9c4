#include "session_fixture.h"

namespace zorva::test {
namespace {

// The backend's Set-Cookie answers must not come back on later requests of
// the shared client: a kept cookie would go stale at the next refresh and
// outlive the sign-out.
TEST_F(SessionFixture, NoOrdinaryRequestCarriesACookie) {
  const std::string sessions = "/api/v1/public/auth/sessions";
  const std::string echo = "/api/v1/public/echo";
  auto lastEcho = [&] {
    nlohmann::json last;
    for (const auto& r : backend.requests())
      if (r["path"] == echo) last = r;
    return last;
  };
  // The sign-in verification answers with the pair, the refresh token as a cookie.
  backend.script(
      "POST", sessions, 200, nlohmann::json::object(), 1, 0,
      {{"Authorization", "Bearer access-0"}, {"Set-Cookie", "refresh_token=R1; Path=/; HttpOnly"}});
  runTask(client()->post(QString::fromStdString(sessions), "{}"));
  signIn("access-0", "R1");
  control({{"refreshToken", "R1"}});
  runTask(client()->get(QString::fromStdString(echo)));
  EXPECT_FALSE(lastEcho()["headers"].contains("Cookie")) << "after sign-in";

  // The refresh goes through its own client, which sends the stored token.
  runTask(container->read(tokenRefreshControllerProvider)->triggerCentralizedRefresh());
  ASSERT_EQ(countRequests("PATCH", sessions), 1);
  const QString rotated = *runTask(tokens()->getRefreshToken()).value();
  EXPECT_EQ(rotated, "refresh-1");
  runTask(client()->get(QString::fromStdString(echo)));
  EXPECT_FALSE(lastEcho()["headers"].contains("Cookie")) << "after a refresh";

  // The warm-up names the stored token in its header and in its body.
  const std::string warmup = "/api/v1/private/users/me/cache/warmup-requests";
  backend.script("POST", warmup, 204, "", 1);
  runTask(container->read(tokenRefreshControllerProvider)->triggerCacheWarmup());
  const auto sent = backend.requests().back();
  ASSERT_EQ(sent["path"], warmup);
  EXPECT_EQ(sent["headers"]["Cookie"], "refresh_token=" + rotated.toStdString());
  EXPECT_EQ(nlohmann::json::parse(sent["body"].get<std::string>())["refreshToken"], rotated.toStdString());

  ASSERT_TRUE(
      runTask(container->read(authSessionServiceProvider)->terminate(LogoutReason::manual, std::nullopt))
          .isSuccess());
  runTask(client()->get(QString::fromStdString(echo)));
  EXPECT_FALSE(lastEcho()["headers"].contains("Cookie")) << "after sign-out";
}

}  // namespace
}  // namespace zorva::test
