/*
 * Tests how the client keeps a session alive and when it ends it: refresh before expiry, refresh
 * after a 401, the periodic timer, the cache warm-up and the retry rules. Most tests store a token
 * pair, script the backend's answers, start one or more requests and count what arrived. A PATCH
 * on the sessions path is a refresh, a second GET on the echo path is a re-send. Because retry
 * waits run on the fake clock, a test must first let the code register its timer and then advance
 * the time. Pending timers are counted to show that no retry is left over.
 */
#include "session_fixture.h"

#include <QTimeZone>

namespace zorva::test {
namespace {

using rest::RestException;
using rest::RestResponse;

TEST_F(SessionFixture, TenRequestsDuringARefreshCauseOnePatch) {
  // The token has 10 s left on the fake clock, which is near enough to expiry for the client to
  // refresh before it sends.
  signIn(jwtExpiringAt(clock.now().addSecs(10)), "refresh-0");
  // The refresh answer is held back for 300 ms, so that the other requests meet a refresh still in
  // progress.
  control({{"refreshDelayMs", 300}});
  std::vector<Running<RestResponse>> calls;
  // All ten are started before the first wait. Waiting inside this loop would send them one after
  // another and test nothing about sharing.
  for (int i = 0; i < 10; ++i) calls.emplace_back(client()->get("/api/v1/private/echo"));
  for (auto& c : calls) ASSERT_TRUE(c.waitDone());
  for (auto& c : calls) {
    ASSERT_FALSE(c.state->error);
    EXPECT_EQ(c.state->value->statusCode, 200);
  }
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  // Ten GETs for ten calls mean that none went out with the old token and had to be repeated.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 10);
  EXPECT_EQ(container->read(tokenRefreshedNotifierProvider), 1);
  // The refresh carried its cookie and the client key, the new pair was stored.
  for (const auto& r : backend.requests()) {
    if (r["method"] != "PATCH") continue;
    EXPECT_EQ(r["headers"]["Cookie"], "refresh_token=refresh-0");
    EXPECT_EQ(r["headers"]["X-Status-Key"], std::string(64, 'a'));
    EXPECT_EQ(nlohmann::json::parse(r["body"].get<std::string>())["osType"], "windows");
  }
  // The outer value is the storage result, the inner one an optional that is empty when no token
  // is stored.
  EXPECT_EQ(*runTask(tokens()->getRefreshToken()).value(), "refresh-1");
  // Neither the cookie nor a token reaches the log.
  EXPECT_EQ(logs->count("refresh-0"), 0);
  EXPECT_EQ(logs->count("refresh-1"), 0);
  EXPECT_EQ(logs->count("Bearer"), 0);
}

// The backend reads the refresh body in its listed key order.
TEST_F(SessionFixture, TheRefreshBodyKeepsItsKeyOrderOnTheWire) {
  // This text is not a token the backend accepts, so the GET gets a 401, and that starts the
  // refresh whose body is examined.
  signIn("stale-token", "refresh-0");
  ASSERT_EQ(runTask(client()->get("/api/v1/private/echo")).statusCode, 200);
  std::vector<std::string> bodies;
  for (const auto& r : backend.requests())
    if (r["method"] == "PATCH" && r["path"] == "/api/v1/public/auth/sessions") bodies.push_back(r["body"]);
  ASSERT_EQ(bodies.size(), 1u);
  // The zone comes from the machine running the test, so it cannot be written into the expected
  // text.
  const std::string tzid = QTimeZone::systemTimeZoneId().toStdString();
  // Compared as raw text, because parsing into nlohmann::json sorts the keys and would hide a
  // wrong order. The version code is the number 17 although the app information holds it as a
  // string.
  EXPECT_EQ(bodies[0], R"({"appVersionCode":17,"appVersionName":"1.0.6","deviceModel":"Test PC",)"
                       R"("osType":"windows","osVersion":"10.0","refreshToken":"refresh-0","tzid":")" +
                           tzid + R"(","deviceIdentifier":"device-1"})");
}

// A private path on another host gets no bearer token, and its 401 starts no
// refresh: the token belongs to the configured API origin only.
TEST_F(SessionFixture, NoBearerTokenToAnotherHost) {
  control({{"accessToken", "access-0"}});
  signIn("access-0", "refresh-0");
  // A second backend with its own port and its own request record. The counts from countRequests
  // cover the fixture's backend alone.
  FakeBackend other;
  ASSERT_TRUE(other.start());
  EXPECT_THROW(runTask(client()->get(other.baseUrl() + "/api/v1/private/echo")), RestException);
  const auto sent = other.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0]["headers"].contains("Authorization"));
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 0);
  EXPECT_TRUE(auth()->isSignedIn());
  // The configured origin still gets it, by path or by absolute URL.
  EXPECT_EQ(runTask(client()->get("/api/v1/private/echo")).statusCode, 200);
  EXPECT_EQ(runTask(client()->get(backend.baseUrl() + "/api/v1/private/echo")).statusCode, 200);
  EXPECT_EQ(backend.requests().back()["headers"]["Authorization"], "Bearer access-0");
}

TEST_F(SessionFixture, FiveConcurrent401sCauseOneRefreshAndFiveResends) {
  signIn("stale-token", "refresh-0");
  std::vector<Running<RestResponse>> calls;
  for (int i = 0; i < 5; ++i) calls.emplace_back(client()->get("/api/v1/private/echo"));
  for (auto& c : calls) ASSERT_TRUE(c.waitDone());
  for (auto& c : calls) {
    ASSERT_FALSE(c.state->error);
    EXPECT_EQ(c.state->value->statusCode, 200);
  }
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  // Each of the five requests is refused once and sent again once, 5 x 2 = 10.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 10);
  const auto requests = backend.requests();
  // A set keeps equal keys once. If re-sends got new keys it would hold 10 entries instead of
  // five.
  std::set<std::string> keys;
  for (const auto& r : requests) {
    if (r["path"] == "/api/v1/private/echo") keys.insert(r["headers"]["Idempotency-Key"].get<std::string>());
  }
  EXPECT_EQ(keys.size(), 5u);                // each re-send kept its request's key
  EXPECT_EQ(logs->count("stale-token"), 0);  // tokens never reach the log
}

TEST_F(SessionFixture, RefreshAnswered498EndsTheSessionOnce) {
  // The backend does not know this refresh token, so it refuses the refresh with 498, which ends
  // the session.
  signIn("stale-token", "not-the-server-token");
  // Taken before the session ends, so it can be passed below as the number of a session that is
  // over.
  const int revision = auth()->authSessionRevision();
  auto refresher = container->read(tokenRefreshControllerProvider);
  Running<RestResponse> a(client()->get("/api/v1/private/echo"));
  Running<RestResponse> b(client()->get("/api/v1/private/echo"));
  ASSERT_TRUE(a.waitDone());
  ASSERT_TRUE(b.waitDone());
  EXPECT_TRUE(a.state->error);
  EXPECT_TRUE(b.state->error);
  runTask(refresher->triggerCentralizedRefresh(revision));  // stale: does nothing
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(auth()->current().valueOrNull()->logoutReason, LogoutReason::refreshTokenInvalid);
  // Two requests failed, yet the revision rises by one: the session was ended once. The single
  // toast shows the same for the user's message.
  EXPECT_EQ(auth()->authSessionRevision(), revision + 1);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_TRUE(toasts[0].startsWith("warning:"));
  EXPECT_FALSE(runTask(tokens()->getAccessToken()).value().has_value());
  EXPECT_FALSE(refresher->timerRunning());
}

TEST_F(SessionFixture, PrivateRequestsAreRefusedWhenSignedOutOrStale) {
  // Loads the auth state without signing in, so the request below meets a finished signed-out
  // state.
  runTask(readFuture(*container, authNotifierProvider));
  try {
    runTask(client()->get("/api/v1/private/echo"));
    FAIL();
  } catch (const RestException& e) {
    // This 401 is made on the client's side: the count of zero GETs at the end shows that the
    // request did not reach the backend.
    EXPECT_EQ(e.error()->response->statusCode, 401);
  }
  signIn("stale-token", "refresh-0");
  rest::RequestOptions o;
  o.path = "/api/v1/private/echo";
  // One below the current revision marks the request as belonging to an earlier session. It is
  // refused although a session is active now.
  o.extra.insert("auth_session_revision", auth()->authSessionRevision() - 1);
  EXPECT_THROW(runTask(client()->fetch(o)), RestException);
  // Optional paths go out without the caller's header while signed out.
  auth()->setUnauthenticated(LogoutReason::manual);
  rest::RequestOptions lines;
  lines.path = "/api/v1/public/lines";
  // The header is set by the caller, and the last check shows that it was removed before sending.
  lines.headers.set("Authorization", "Bearer x");
  EXPECT_NO_THROW(runTask(client()->fetch(lines)));
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 0);
  EXPECT_FALSE(backend.requests().back()["headers"].contains("Authorization"));
}

TEST_F(SessionFixture, UserNotFoundBodyEndsTheSession) {
  signIn("stale-token", "refresh-0");
  // The error code in the body is what matters here: the path is public and the status is neither
  // 401 nor 498.
  backend.script("GET", "/api/v1/public/echo", 403, {{"errorCode", "USER_NOT_FOUND"}, {"message", "gone"}});
  EXPECT_THROW(runTask(client()->get("/api/v1/public/echo")), RestException);
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(auth()->current().valueOrNull()->logoutReason, LogoutReason::refreshTokenInvalid);
}

TEST_F(SessionFixture, RefreshRetriesServerErrorsAndCoolsDownAfter429) {
  signIn("stale-token", "refresh-0");
  auto refresher = container->read(tokenRefreshControllerProvider);
  backend.script("PATCH", "/api/v1/public/auth/sessions", 503, {{"message", "down"}}, 1);
  // The controller is passed as a parameter, which the coroutine keeps in its own frame. A capture
  // would live in the temporary lambda, which is gone before the coroutine resumes.
  Running<bool> first([](std::shared_ptr<TokenRefreshController> r) -> QCoro::Task<bool> {
    co_await r->triggerCentralizedRefresh();
    co_return true;
  }(refresher));
  // The wait must be registered before the clock moves. Advancing earlier would miss it, and the
  // refresh would stay suspended.
  ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() >= 2; }));  // the 840 s timer and the 2 s wait
  clock.advance(Milliseconds(2000));
  ASSERT_TRUE(first.waitDone());
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 2);
  EXPECT_EQ(logs->count("Token刷新因异常失败，准备第1次重试. 延迟 2s."), 1);
  EXPECT_EQ(container->read(tokenRefreshedNotifierProvider), 1);

  // This 429 answers the third PATCH and starts the cool-down. A refresh 5 s later is skipped, and
  // one at 5 + 6 = 11 s is sent as the fourth.
  backend.script("PATCH", "/api/v1/public/auth/sessions", 429, {{"message", "slow down"}}, 1);
  runTask(refresher->triggerCentralizedRefresh());
  clock.advance(Milliseconds(5000));
  runTask(refresher->triggerCentralizedRefresh());
  EXPECT_EQ(logs->count("Token 刷新处于 429 冷却期，跳过本轮刷新"), 1);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 3);
  clock.advance(Milliseconds(6000));
  runTask(refresher->triggerCentralizedRefresh());
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 4);
}

TEST_F(SessionFixture, TimerRefreshesEvery840sWhileSignedIn) {
  signIn("stale-token", "refresh-0");
  // One second short of the interval: 839 000 + 1000 = 840 000 ms.
  clock.advance(Milliseconds(839'000));
  // Lets queued work run first, so that a refresh started too early would show in the count.
  settle();
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 0);
  clock.advance(Milliseconds(1000));
  // The clock only starts the refresh. Its HTTP exchange takes real time, so the test pumps events
  // until the new token is counted.
  ASSERT_TRUE(pumpUntil([&] { return container->read(tokenRefreshedNotifierProvider) == 1; }));
  auth()->setUnauthenticated(LogoutReason::manual);
  settle();
  EXPECT_FALSE(container->read(tokenRefreshControllerProvider)->timerRunning());
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

TEST_F(SessionFixture, WarmupKeepsTheTokenOn204AndEndsTheSessionOn498) {
  signIn("stale-token", "refresh-0");
  auto refresher = container->read(tokenRefreshControllerProvider);
  const std::string path = "/api/v1/private/users/me/cache/warmup-requests";
  backend.script("POST", path, 204, "", 1);
  runTask(refresher->triggerCacheWarmup());
  // A 204 confirms the present token and brings no new pair, so the count of refreshed tokens
  // stays at zero.
  EXPECT_EQ(container->read(tokenRefreshedNotifierProvider), 0);
  EXPECT_EQ(logs->count("Cache warmup: token still valid"), 1);
  const auto sent = backend.requests().back();
  EXPECT_EQ(sent["headers"]["Cookie"], "refresh_token=refresh-0");
  EXPECT_EQ(sent["headers"]["Authorization"], "Bearer stale-token");

  // The same call can also end the session: a 498 is handled like a refused refresh token, without
  // trying a refresh first.
  backend.script("POST", path, 498, {{"errorCode", "INVALID_REFRESH_TOKEN"}, {"message", "expired"}}, 1);
  runTask(refresher->triggerCacheWarmup());
  EXPECT_FALSE(refresher->isRefreshing());
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(auth()->current().valueOrNull()->logoutReason, LogoutReason::refreshTokenInvalid);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 0);  // its 401/498 never refreshes
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// The request leaves with token-a and its 401 arrives after token-b was stored. Since the stored
// token differs from the one sent, the client repeats the request with token-b and needs no
// refresh.
TEST_F(SessionFixture, A401AfterAnotherRefreshReSendsWithTheStoredToken) {
  signIn("token-a", "refresh-0");
  control({{"accessToken", "token-b"}});
  // The answer is delayed by 300 ms to leave time for storing the other token.
  backend.script("GET", "/api/v1/private/echo", 401, {{"errorCode", "JWT_EXPIRED"}, {"message", "expired"}},
                 1, 300);
  Running<RestResponse> call(client()->get("/api/v1/private/echo"));
  // The request must have reached the backend before the new token is stored, or it could go out
  // with token-b at once.
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", "/api/v1/private/echo") == 1; }));
  ASSERT_TRUE(runTask(tokens()->saveToken("token-b", "refresh-0")).isSuccess());  // another refresh stored it
  ASSERT_TRUE(call.waitDone());
  ASSERT_FALSE(call.state->error);
  EXPECT_EQ(call.state->value->statusCode, 200);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 0);
  EXPECT_EQ(backend.requests().back()["headers"]["Authorization"], "Bearer token-b");
}

TEST_F(SessionFixture, A401IsRefreshedAndReSentOnceOnly) {
  signIn("token-a", "refresh-0");
  // More 401s than the client should use up: the refresh succeeds, but the re-send is refused as
  // well. The caller then gets the 401 instead of another round.
  backend.script("GET", "/api/v1/private/echo", 401, {{"errorCode", "JWT_EXPIRED"}, {"message", "expired"}},
                 5);
  try {
    runTask(client()->get("/api/v1/private/echo"));
    FAIL() << "expected the 401";
  } catch (const RestException& e) {
    EXPECT_EQ(e.error()->response->statusCode, 401);
  }
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 2);
  EXPECT_EQ(clock.pendingTimers(), 1);  // only the 840 s refresh timer: no retry of the re-send

  // The sign-in and refresh endpoint's own 401 never starts a refresh.
  backend.script("POST", "/api/v1/public/auth/sessions", 401, {{"message", "no"}}, 1);
  rest::RequestOptions o;
  o.method = "POST";
  o.path = "/api/v1/public/auth/sessions";
  EXPECT_THROW(runTask(client()->fetch(o)), RestException);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  EXPECT_TRUE(auth()->isSignedIn());
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// Every 5xx is a server that may come back; the statuses just outside are not.
TEST_F(SessionFixture, RefreshRetriesExactlyTheFiveHundreds) {
  // The values sit on both edges of the range: 500 and 599 are retried, 499 and 600 are not.
  struct Case {
    int status;
    bool retried;
  };
  for (const Case c : {Case{500, true}, Case{599, true}, Case{499, false}, Case{600, false}}) {
    SCOPED_TRACE(c.status);
    backend.reset();
    signIn("stale-token", "refresh-0");
    // Puts the backend's token back in step with the one just stored, because a retried case ends
    // with a successful refresh that replaces the pair.
    control({{"refreshToken", "refresh-0"}});
    auto refresher = container->read(tokenRefreshControllerProvider);
    backend.script("PATCH", "/api/v1/public/auth/sessions", c.status, {{"message", "odd"}}, 1);
    Running<bool> refresh([](std::shared_ptr<TokenRefreshController> r) -> QCoro::Task<bool> {
      co_await r->triggerCentralizedRefresh();
      co_return true;
    }(refresher));
    if (c.retried) {
      ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() >= 2; }));  // the 840 s timer and the 2 s wait
      clock.advance(Milliseconds(2000));
    }
    ASSERT_TRUE(refresh.waitDone());
    // A retried case has the scripted failure and then the successful attempt, which makes two.
    EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), c.retried ? 2 : 1);
    EXPECT_EQ(clock.pendingTimers(), 1);  // nothing left waiting to retry
    EXPECT_TRUE(auth()->isSignedIn());
  }
}

TEST_F(SessionFixture, ThreeServerErrorsWaitTwoThenFourSecondsAndGiveUp) {
  signIn("stale-token", "refresh-0");
  auto refresher = container->read(tokenRefreshControllerProvider);
  // Three failures use up the attempts: one at once, one after 2 s and one after a further 4 s.
  backend.script("PATCH", "/api/v1/public/auth/sessions", 503, {{"message", "down"}}, 3);
  Running<bool> refresh([](std::shared_ptr<TokenRefreshController> r) -> QCoro::Task<bool> {
    co_await r->triggerCentralizedRefresh();
    co_return true;
  }(refresher));
  const auto patches = [&] { return countRequests("PATCH", "/api/v1/public/auth/sessions"); };
  ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() >= 2; }));
  // Stops 1 ms before the wait ends, so the check proves the full 2 s. The 3999 ms step below does
  // the same for 4 s.
  clock.advance(Milliseconds(1999));
  settle();
  EXPECT_EQ(patches(), 1);
  clock.advance(Milliseconds(1));
  // Both conditions are needed: the second PATCH may have arrived while its failure is still
  // unprocessed, and the 4 s wait does not exist until then.
  ASSERT_TRUE(pumpUntil([&] { return patches() == 2 && clock.pendingTimers() >= 2; }));
  clock.advance(Milliseconds(3999));
  settle();
  EXPECT_EQ(patches(), 2);
  clock.advance(Milliseconds(1));
  ASSERT_TRUE(refresh.waitDone());
  EXPECT_EQ(patches(), 3);
  EXPECT_EQ(clock.pendingTimers(), 1);  // no fourth attempt
  EXPECT_EQ(logs->count("Token刷新因异常失败，准备第1次重试. 延迟 2s."), 1);
  EXPECT_EQ(logs->count("Token刷新因异常失败，准备第2次重试. 延迟 4s."), 1);
  // Giving up leaves the session as it was: no new token is counted and the user stays signed in.
  EXPECT_EQ(container->read(tokenRefreshedNotifierProvider), 0);
  EXPECT_TRUE(auth()->isSignedIn());
}

// The refresh endpoint's 401 is no verdict on the session: both tokens stay,
// and the request that started it is not sent again with the token it had.
TEST_F(SessionFixture, ARefreshAnswered401KeepsTheSessionAndItsTokens) {
  signIn("stale-token", "refresh-0");
  backend.script("PATCH", "/api/v1/public/auth/sessions", 401, {{"message", "no"}}, 1);
  EXPECT_THROW(runTask(client()->get("/api/v1/private/echo")), RestException);
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  // One GET means that the refused request was not repeated, since the refresh brought no other
  // token to send.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 1);
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_EQ(runTask(tokens()->getAccessToken()).value(), std::optional<QString>("stale-token"));
  EXPECT_EQ(runTask(tokens()->getRefreshToken()).value(), std::optional<QString>("refresh-0"));
  EXPECT_EQ(clock.pendingTimers(), 1);  // not retried
  EXPECT_EQ(logs->count("Token刷新返回 401，保留本地会话并停止本轮刷新"), 1);
}

TEST_F(SessionFixture, ARefreshThatBringsTheSameTokenDoesNotReSend) {
  signIn("token-a", "refresh-0");
  // Two 401s are scripted but one is used. A mistaken re-send would get the second and show up as
  // a second GET.
  backend.script("GET", "/api/v1/private/echo", 401, {{"errorCode", "JWT_EXPIRED"}, {"message", "expired"}},
                 2);
  // The refresh succeeds but returns the same pair, so repeating the request would send the token
  // that was just refused.
  backend.script(
      "PATCH", "/api/v1/public/auth/sessions", 200, nlohmann::json::object(), 1, 0,
      {{"Authorization", "Bearer token-a"}, {"Set-Cookie", "refresh_token=refresh-0; Path=/; HttpOnly"}});
  try {
    runTask(client()->get("/api/v1/private/echo"));
    FAIL() << "expected the 401";
  } catch (const RestException& e) {
    EXPECT_EQ(e.error()->response->statusCode, 401);
  }
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/echo"), 1);
  EXPECT_EQ(logs->count("onError: Token 刷新未产生新 AccessToken，放弃重传"), 1);
  EXPECT_TRUE(auth()->isSignedIn());
}

// Every change of the refreshed-token count refreshes the nodes, except while
// the node service has paused the bridge around its own refresh.
TEST_F(SessionFixture, TheTokenRefreshedNodeRefreshWaitsWhileItsGateIsPaused) {
  // Declared before the container so that it outlives the hook, which holds a reference to it.
  int refreshes = 0;
  SessionTeardownHooks hooks = defaultHooks();
  hooks.refreshNodes = [&refreshes]() -> QCoro::Task<Result<Unit>> {
    ++refreshes;
    co_return Success(Unit{});
  };
  ProviderContainer c({sessionTeardownHooksProvider.overrideWithValue(hooks)});
  // Reading the bridge starts it. Without this read nothing would react to the count.
  c.read(tokenRefreshedNodeRefreshBridgeProvider);
  EXPECT_EQ(refreshes, 0) << "the current value is no change";
  auto gate = c.read(tokenRefreshedNodeRefreshGateProvider);
  const auto newToken = [&c] {
    // Raises the count by one as a refresh would, then lets the bridge react before the next
    // check.
    tokenRefreshedNotifierProvider.set(c, c.read(tokenRefreshedNotifierProvider) + 1);
    settle();
  };
  newToken();
  EXPECT_EQ(refreshes, 1);
  gate->pauseBridgeRefreshes();
  newToken();
  newToken();
  EXPECT_EQ(refreshes, 1);
  gate->resumeBridgeRefreshes();
  newToken();
  // Two, not three or more: the changes made during the pause are dropped and not made up for
  // after resuming.
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace zorva::test
