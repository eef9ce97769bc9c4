/*
 * Drives the user repository and its DAO through the provider container against the fake backend
 * and a fake clock. Cases that need a cache store a user named "cached", while the backend's user
 * is "alice", so the name shows which source answered. After acting through the repository they
 * check request counts, stored rows, logs and failure texts. Together they pin when cached data is
 * served, when a refresh is sent, what a changed session discards and what a failed store leaves
 * behind. The DAO test at the end works on the tables without signing in.
 */
#include <QFile>

#include "../support/account_test.h"
#include "core/error/app_failures.h"
#include "core/network/http_client_provider.h"
#include "feature/device/data/device_dao.h"
#include "feature/user/data/user_repository.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class UserRepositoryTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A failed assertion in the base SetUp returns from that function only; without this check the
    // code below would use a null container.
    if (HasFatalFailure()) return;
    signIn();
    // The summary's own device list is empty; the two rows found after a refresh come from the
    // separate devices entry. Device 2 has no bindedAt key.
    setAccount({{"summary", summaryJson(42, json::array())},
                {"devices", json::array({deviceJson(1), deviceJson(2, nullptr)})}});
    repo = container->read(userRepositoryProvider);
  }
  UserModel storedUser() {
    auto j = summaryJson(42, json::array());
    j["user"]["username"] = "cached";
    return UserModel::fromDto(UserLoginResponseDto::fromJson(j));
  }
  // Writes the user row at the clock's current time, so the cache age counts from this call, and
  // stores no devices.
  void storeSnapshot() { runTask(repo->replaceAuthenticatedSnapshot(storedUser(), {})); }
  int summaries() { return countRequests("GET", "/api/v1/private/users/me/summary"); }
  // Gives the failure's text, or an empty string when the task succeeds. Other exception types are
  // not caught and fail the test, so they cannot pass for success.
  template <typename T>
  QString failureOf(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const FailureException& e) {
      return e.failure()->toString();
    }
    return {};
  }

  std::shared_ptr<UserRepository> repo;
};

TEST_F(UserRepositoryTest, FreshForExactlySixHours) {
  // Six hours are 6 × 3600 × 1,000,000 = 21,600,000,000 microseconds. The limit itself still
  // counts as fresh; one microsecond more does not.
  EXPECT_TRUE(UserRepositoryImpl::isFresh(21'600'000'000us));
  EXPECT_FALSE(UserRepositoryImpl::isFresh(21'600'000'001us));
  storeSnapshot();
  advance(6h);
  EXPECT_EQ(runTask(repo->getUser()).username, "cached");
  EXPECT_EQ(summaries(), 0);
  // The clock moves in milliseconds: the first step past the limit fetches.
  advance(1ms);
  EXPECT_EQ(runTask(repo->getUser()).username, "alice");
  EXPECT_EQ(summaries(), 1);
  // The summary's devices replaced the stored ones.
  EXPECT_EQ(database->select(db::devicesTable()).size(), 2u);
}

TEST_F(UserRepositoryTest, RefreshAtMostEveryFiveMinutesPerSession) {
  // Five minutes are 300,000,000 microseconds. Here the limit itself is already outside: at
  // exactly five minutes a refresh is allowed again.
  EXPECT_TRUE(UserRepositoryImpl::isTooSoon(299'999'999us));
  EXPECT_FALSE(UserRepositoryImpl::isTooSoon(300'000'000us));
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 1);
  advance(4min + 59s);
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 1);
  EXPECT_EQ(logs->count("Skipping refresh: too soon"), 1);
  advance(1s);
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 2);
  // A new sign-in is a new revision: it fetches at once.
  auth()->setUnauthenticated(std::nullopt);
  auth()->setAuthenticated();
  // The clock has not moved since the last fetch, so the third request can only be due to the new
  // session revision.
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 3);
}

TEST_F(UserRepositoryTest, GetUserWithoutRowOrWithFailedRefresh) {
  // Without a stored row getUser fails and sends no request; a snapshot or a refresh has to fill
  // the table first.
  EXPECT_TRUE(failureOf(repo->getUser()).startsWith("InfraFailure.unexpected"));
  EXPECT_EQ(summaries(), 0);

  storeSnapshot();
  // Seven hours is past the six-hour limit, so getUser tries a refresh. The 500 is logged and the
  // stale row is returned, not a failure.
  advance(7h);
  backend.script("GET", "/api/v1/private/users/me/summary", 500, {{"message", "down"}});
  EXPECT_EQ(runTask(repo->getUser()).username, "cached");
  EXPECT_EQ(logs->count("Failed to refresh, using cached data: "), 1);
}

// Start-up binds the challenge's user lookup to this repository: a "USER_ID"
// solution carries the stored user's id.
TEST_F(UserRepositoryTest, UserIdChallengeSolutionCarriesTheStoredUsersId) {
  storeSnapshot();
  backend.control("POST", "/__control/network",
                  json{{"challenge", "c-1"}, {"difficulty", 4}, {"solutions", json::array()}}.dump());
  backend.script("GET", "/api/v1/public/echo", 429,
                 {{"challenge", "c-1"}, {"difficulty", 4}, {"challengeType", "USER_ID"}});
  // One get covers the whole exchange: the 429 brings the challenge, the client posts a solution,
  // and the caller sees only the final 200.
  EXPECT_EQ(runTask(container->read(httpClientProvider)->get("/api/v1/public/echo")).statusCode, 200);
  // The recorded body is text and has to be parsed first. A missing userId becomes null below and
  // fails the comparison without throwing.
  const json solution =
      json::parse(lastRequest("POST", "/api/v1/public/challenges/solutions")["body"].get<std::string>());
  EXPECT_EQ(solution.value("userId", json()), 42);
  EXPECT_EQ(logs->count("failed to get user ID"), 0);
  EXPECT_EQ(logs->count("got user ID: 42 (for USER_ID challenge type)"), 1);
}

TEST_F(UserRepositoryTest, StaleSessionsWriteNothing) {
  storeSnapshot();
  const int old = auth()->authSessionRevision();
  // A fresh stored user is still refused for an older scope.
  EXPECT_TRUE(failureOf(repo->getUser(AuthSessionScope{old - 1}))
                  .contains("Discarded cached user from a stale auth session."));

  // The summary arrives after the session ended.
  backend.script("GET", "/api/v1/private/users/me/summary", 200, summaryJson(99), 1, 300);
  // Two refreshes start together, and the second waits behind the first. The repository is passed
  // as a parameter, not captured: a coroutine copies its parameters into its frame, while captures
  // would die with the temporary lambda.
  Running<Unit> first([](std::shared_ptr<UserRepository> r) -> QCoro::Task<Unit> {
    co_await r->refresh();
    co_return Unit{};
  }(repo));
  Running<Unit> queued([](std::shared_ptr<UserRepository> r) -> QCoro::Task<Unit> {
    co_await r->refresh();
    co_return Unit{};
  }(repo));
  // The request must have reached the backend before the session changes, so that the change falls
  // between request and answer.
  ASSERT_TRUE(pumpUntil([&] { return summaries() == 1; }));
  // Signing out and in again leaves the user signed in when the answer arrives, but under a newer
  // revision. A plain signed-in check would not catch this.
  auth()->setUnauthenticated(std::nullopt);
  auth()->setAuthenticated();
  ASSERT_TRUE(first.waitDone());
  ASSERT_TRUE(queued.waitDone());
  // Rethrowing is the way to reach the type behind an exception_ptr. Anything but a
  // FailureException gives an empty string, which fails the text checks below.
  auto textOf = [](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const FailureException& f) {
      return f.failure()->toString();
    } catch (...) {
    }
    return QString();
  };
  ASSERT_TRUE(first.state->error);
  EXPECT_TRUE(textOf(first.state->error).contains("Discarded user summary from a stale auth session."))
      << textOf(first.state->error).toStdString();
  ASSERT_TRUE(queued.state->error);
  EXPECT_TRUE(textOf(queued.state->error).contains("Discarded a queued stale user refresh."));
  // The queued refresh was dropped before it sent anything, and the late answer for user 99 did
  // not replace the stored row.
  EXPECT_EQ(summaries(), 1);
  EXPECT_EQ(UserDao(*database).getUserModel().username, "cached");
}

TEST_F(UserRepositoryTest, CacheWarmup) {
  CacheWarmupRequest request{17, "1.0.6", "device-1", "Test PC", "10.0", "refresh-0", "Asia/Shanghai"};
  EXPECT_EQ(runTask(repo->triggerCacheWarmup(request)), std::nullopt);
  auto sent = lastRequest("POST", "/api/v1/private/users/me/cache/warmup-requests");
  // The refresh token travels twice, in the cookie and in the JSON body.
  EXPECT_EQ(sent["headers"]["Cookie"], "refresh_token=refresh-0");
  EXPECT_EQ(json::parse(sent["body"].get<std::string>())["refreshToken"], "refresh-0");

  setAccount({{"warmup", "access-only"}});
  const auto pair = runTask(repo->triggerCacheWarmup(request));
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->accessToken, "access-warm-2");
  // The answer brought only an access token, so the pair keeps the refresh token from the request.
  EXPECT_EQ(pair->refreshToken, "refresh-0");

  // A 200 that carries no bearer token is a failure, whereas the 204 scripted further down is
  // accepted.
  backend.script("POST", "/api/v1/private/users/me/cache/warmup-requests", 200, json::object());
  EXPECT_TRUE(failureOf(repo->triggerCacheWarmup(request)).contains("Missing Authorization Bearer token"));

  // A token of blanks counts as none, so no Cookie header is sent.
  request.refreshToken = "   ";
  backend.script("POST", "/api/v1/private/users/me/cache/warmup-requests", 204, json::object());
  runTask(repo->triggerCacheWarmup(request));
  sent = lastRequest("POST", "/api/v1/private/users/me/cache/warmup-requests");
  EXPECT_FALSE(sent["headers"].contains("Cookie"));
  // Goes over the records since set-up, so the token saved by signIn is covered as well as the
  // warm-up calls.
  for (const auto& r : logs->records)
    EXPECT_FALSE(r.message.contains("refresh-0")) << r.message.toStdString();
}

TEST_F(UserRepositoryTest, AvatarUploadAndStoredCopy) {
  storeSnapshot();
  const QString path = dir.filePath("face.png");
  {
    // The inner scope closes the file and so flushes its bytes before the upload reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PNG");
  }
  backend.script("POST", "/api/v1/private/images", 200, {{"images", json::array()}});
  EXPECT_TRUE(failureOf(repo->uploadAvatarImage(path)).contains("Upload failed: no image returned"));

  std::vector<UserModel> seen;
  auto sub = repo->watchUser().listen([&](const UserModel& u) { seen.push_back(u); });
  const auto id = runTask(repo->uploadAvatarImage(path));
  const auto parts = account()["lastUpload"];
  ASSERT_EQ(parts.size(), 2u);
  // The image is the second part. Its content is just the three letters PNG, so image/png cannot
  // come from a file signature.
  EXPECT_EQ(parts[1]["name"], "images");
  EXPECT_EQ(parts[1]["filename"], "face.png");
  EXPECT_EQ(parts[1]["contentType"], "image/png");
  const auto answer = runTask(repo->updateAvatar(UpdateAvatarRequest{id}));
  EXPECT_EQ(UserDao(*database).getUserModel().avatarPath, answer.avatarUrl);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().avatarPath, answer.avatarUrl);
  sub.cancel();
}

TEST_F(UserRepositoryTest, ClearedSnapshotEmptiesBothTablesAndNextRefreshFetches) {
  runTask(repo->replaceAuthenticatedSnapshot(storedUser(),
                                             {DeviceModel::fromDto(ListDevicesDto::fromJson(deviceJson()))}));
  // Right after a stored snapshot nothing is sent. The clock stands still throughout, so it is the
  // clearing below, not elapsed time, that lets the same call fetch.
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 0);
  runTask(repo->clearAuthenticatedSnapshot());
  EXPECT_TRUE(database->select(db::usersTable()).empty());
  EXPECT_TRUE(database->select(db::devicesTable()).empty());
  runTask(repo->refreshIfNeeded());
  EXPECT_EQ(summaries(), 1);
}

TEST_F(UserRepositoryTest, FailedStoreKeepsThePreviousRows) {
  runTask(repo->replaceAuthenticatedSnapshot(
      storedUser(), {DeviceModel::fromDto(ListDevicesDto::fromJson(deviceJson(5)))}));
  // Two devices with one id: the insert fails and the transaction rolls back.
  setAccount({{"devices", json::array({deviceJson(7), deviceJson(7)})}});
  EXPECT_TRUE(failureOf(repo->refresh()).startsWith("InfraFailure.unexpected"));
  // The old user and device 5 must both survive, which holds only if user and devices are written
  // in one transaction.
  EXPECT_EQ(UserDao(*database).getUserModel().username, "cached");
  const auto devices = database->select(db::devicesTable());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].id, 5);
}

class UserDaoTest : public AccountTest {};

TEST_F(UserDaoTest, RowAccessAndCounters) {
  UserDao dao(*database);
  std::vector<UserModel> seen;
  auto sub = dao.watchUserModel().listen([&](const UserModel& u) { seen.push_back(u); });
  // Watchers are notified asynchronously, so pending deliveries have to run before seen is
  // checked. An empty table delivers nothing.
  settle();
  EXPECT_TRUE(seen.empty());
  // Counters and cache age need a row; without one they throw instead of doing nothing.
  EXPECT_THROW(dao.incrementUnreadCount(), std::logic_error);
  EXPECT_THROW(dao.getCacheAge(), std::logic_error);

  UserModel a;
  a.id = 1;
  a.notificationUnreadCount = 0;
  database->transaction([&] { dao.replaceUser(a); });
  settle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(dao.getCacheAge(), 0us);

  advance(10s);
  // The count stops at 0 and does not go to -1. The call still restarts the cache age: ten seconds
  // have passed, yet getCacheAge() is 0 again.
  dao.decrementUnreadCount();
  EXPECT_EQ(dao.getUserModel().notificationUnreadCount, 0);
  EXPECT_EQ(dao.getCacheAge(), 0us);
  dao.incrementUnreadCount();
  dao.incrementUnreadCount();
  EXPECT_EQ(dao.getUserModel().notificationUnreadCount, 2);
  dao.resetUnreadCount();
  EXPECT_EQ(dao.getUserModel().notificationUnreadCount, 0);

  UserModel b;
  b.id = 2;
  // The new user has another id, yet user 1 is gone afterwards: replaceUser swaps the whole
  // content of the table and does not add a second row.
  database->transaction([&] { dao.replaceUser(b); });
  const auto rows = database->select(db::usersTable());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, 2);
  sub.cancel();
}

}  // namespace
}  // namespace zorva::test
