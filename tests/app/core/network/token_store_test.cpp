// The token pair's commit marker, the session revision guards and the
// ordered teardown of a sign-out.
#include <QTemporaryDir>

#include "core/network/auth_notifier.h"
#include "core/network/auth_session_gate.h"
#include "core/network/network_settings.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_headers.h"
#include "core/network/token_repository.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "recording_toast_host.h"
#include "network_test_support.h"
#include "platform/async/completer.h"
#include "platform/time/fake_clock.h"

#include <gtest/gtest.h>

namespace zorva::test {
namespace {

const QString kMarker = "token_pair_committed";

// In-memory secrets that can fail a write or delete, or hold reads until released.
class ScriptedStorage : public InMemorySecureStorage {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    ++reads;
    if (holdReads) {
      auto c = *holdReads;
      co_await c.wait();
    }
    co_return co_await InMemorySecureStorage::read(key);
  }
  QCoro::Task<> write(QString key, QString value) override {
    if (key == failWriteOf) {
      failWriteOf.clear();  // one failure only, so the restore can write
      throw SecureStorageError(1, "write refused");
    }
    co_await InMemorySecureStorage::write(key, value);
  }
  QCoro::Task<> remove(QString key) override {
    ++removes;
    if (failRemoves > 0) {
      --failRemoves;
      throw SecureStorageError(2, "remove refused");
    }
    co_await InMemorySecureStorage::remove(key);
  }
  std::optional<QString> peek(const QString& key) { return runTask(InMemorySecureStorage::read(key)); }

  QString failWriteOf;
  int failRemoves = 0;
  int removes = 0;
  int reads = 0;
  std::optional<Completer<>> holdReads;
};

class TokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs = captureLogs();
    storage = std::make_shared<ScriptedStorage>();
    SessionTeardownHooks h;
    h.clearNodeSessionCache = [this]() -> QCoro::Task<Result<Unit>> {
      steps.push_back("node cache");
      co_return Success(Unit{});
    };
    h.clearAllUserData = [this]() -> QCoro::Task<> {
      steps.push_back("database");
      if (failDatabase) throw std::runtime_error("disk full");
      co_return;
    };
    h.clearUserPreferences = [this]() -> QCoro::Task<> {
      steps.push_back("preferences");
      co_return;
    };
    h.syncAppIconForNoUser = [this]() -> QCoro::Task<> {
      steps.push_back("icon");
      co_return;
    };
    h.invalidateNodes = [this] { steps.push_back("nodes"); };
    h.stopTunnel = [this]() -> QCoro::Task<Result<Unit>> {
      steps.push_back("stop tunnel");
      co_return Success(Unit{});
    };
    h.refreshNodes = [this]() -> QCoro::Task<Result<Unit>> {
      steps.push_back("refresh nodes");
      co_return Success(Unit{});
    };
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkClockProvider.overrideWithValue(&clock),
        preferencesFilePathProvider.overrideWithValue(dir.filePath(QString("prefs%1.json").arg(++runs))),
        secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage)),
        sessionTeardownHooksProvider.overrideWithValue(h)});
  }

  std::shared_ptr<PreferencesStore> prefs() {
    return runTask(readFuture(*container, sharedPreferencesProvider));
  }
  std::shared_ptr<TokenRepository> repo() { return container->read(tokenRepositoryProvider); }
  std::shared_ptr<TokenService> tokens() { return container->read(tokenServiceProvider); }
  std::shared_ptr<AuthNotifier> auth() { return container->read(authNotifierProvider.notifier()); }
  void put(const QString& key, const QString& value) {
    runTask(storage->InMemorySecureStorage::write(key, value));
  }
  void signIn() {
    ASSERT_TRUE(runTask(tokens()->saveToken("a1", "r1")).isSuccess());
    runTask(readFuture(*container, authNotifierProvider));
    auth()->setAuthenticated();
    steps.clear();
  }

  QTemporaryDir dir;
  FakeClock clock;
  std::shared_ptr<CapturingPrinter> logs;
  std::shared_ptr<ScriptedStorage> storage;
  std::vector<std::string> steps;
  std::vector<QString> toasts;
  RecordingToastHost toastHost{
      [this](ToastKind kind, const QString&) { toasts.push_back(RecordingToastHost::kindName(kind)); }};
  bool failDatabase = false;
  int runs = 0;
  std::unique_ptr<ProviderContainer> container;
};

// Private requests read the pair many times: the keychain is asked once, and
// saves and clears are seen at once.
TEST_F(TokenStoreTest, TheCommittedPairIsReadFromTheKeychainOnce) {
  put("accessToken", "a0");
  put("refreshToken", "r0");
  ASSERT_TRUE(prefs()->setBool(kMarker, true));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(runTask(repo()->getAccessToken()), QString("a0"));
    EXPECT_EQ(runTask(repo()->getRefreshToken()), QString("r0"));
  }
  EXPECT_EQ(storage->reads, 2);

  runTask(repo()->saveToken("a1", "r1"));
  const int afterSave = storage->reads;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(runTask(repo()->getAccessToken()), QString("a1"));
    EXPECT_EQ(runTask(repo()->getRefreshToken()), QString("r1"));
  }
  EXPECT_EQ(storage->reads, afterSave + 2);

  // A failed save restores the old pair and drops what was kept.
  storage->failWriteOf = "accessToken";
  EXPECT_ANY_THROW(runTask(repo()->saveToken("a2", "r2")));
  EXPECT_EQ(runTask(repo()->getAccessToken()), QString("a1"));

  runTask(repo()->clearToken());
  EXPECT_EQ(runTask(repo()->getAccessToken()), std::nullopt);
  EXPECT_EQ(runTask(repo()->getRefreshToken()), std::nullopt);
}

// What a read finds, by marker and stored entries.
TEST_F(TokenStoreTest, ReadsOnlyACommittedPair) {
  struct Case {
    const char* name;
    std::optional<bool> marker;
    bool access, refresh;
    bool expectToken;
    std::optional<bool> markerAfter;
  };
  const std::vector<Case> cases{
      {"update without marker, both present", std::nullopt, true, true, true, true},
      {"update without marker, one present", std::nullopt, true, false, false, false},
      {"interrupted save", false, true, true, false, false},
      {"committed", true, true, true, true, true},
      {"committed but one lost", true, false, true, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.marker) prefs()->setBool(kMarker, *c.marker);
    if (c.access) put("accessToken", "a0");
    if (c.refresh) put("refreshToken", "r0");
    const auto access = runTask(repo()->getAccessToken());
    EXPECT_EQ(access.has_value(), c.expectToken) << c.name;
    EXPECT_EQ(prefs()->getBool(kMarker), c.markerAfter) << c.name;
    if (!c.expectToken) {
      EXPECT_FALSE(storage->peek("accessToken")) << c.name;
      EXPECT_FALSE(storage->peek("refreshToken")) << c.name;
    }
  }
}

TEST_F(TokenStoreTest, AClearWinsOverReadsAndSavesQueuedBeforeIt) {
  runTask(repo()->saveToken("a1", "r1"));
  storage->holdReads.emplace();
  Running<std::optional<QString>> read(repo()->getAccessToken());
  Running<bool> save([](std::shared_ptr<TokenRepository> r) -> QCoro::Task<bool> {
    co_await r->saveToken("a2", "r2");
    co_return true;
  }(repo()));
  Running<bool> clear([](std::shared_ptr<TokenRepository> r) -> QCoro::Task<bool> {
    co_await r->clearToken();
    co_return true;
  }(repo()));
  storage->holdReads->complete();
  storage->holdReads.reset();
  ASSERT_TRUE(read.waitDone() && save.waitDone() && clear.waitDone());
  EXPECT_FALSE(*read.state->value);  // the clear came while the read was under way
  // The save was called before the clear: its pair is not trusted and reads remove it.
  EXPECT_FALSE(runTask(repo()->getRefreshToken()));
  EXPECT_FALSE(storage->peek("accessToken"));
  // A save called after the clear is trusted again.
  runTask(repo()->saveToken("a3", "r3"));
  EXPECT_EQ(runTask(repo()->getAccessToken()), "a3");
  EXPECT_EQ(prefs()->getBool(kMarker), true);
}

TEST_F(TokenStoreTest, AFailedSaveRestoresThePreviousPairOrNone) {
  runTask(repo()->saveToken("a1", "r1"));
  storage->failWriteOf = "accessToken";
  EXPECT_THROW(runTask(repo()->saveToken("a2", "r2")), FailureException);
  EXPECT_EQ(runTask(repo()->getAccessToken()), "a1");
  EXPECT_EQ(runTask(repo()->getRefreshToken()), "r1");
  EXPECT_EQ(prefs()->getBool(kMarker), true);

  SetUp();
  storage->failWriteOf = "accessToken";
  EXPECT_THROW(runTask(repo()->saveToken("a2", "r2")), FailureException);
  EXPECT_FALSE(storage->peek("refreshToken"));
  EXPECT_EQ(prefs()->getBool(kMarker), false);
  EXPECT_EQ(logs->count("a2"), 0);
  EXPECT_EQ(logs->count("r2"), 0);
}

TEST_F(TokenStoreTest, SavesOfAnEndedSessionAreDiscarded) {
  signIn();
  const int revision = auth()->authSessionRevision();
  auto service = container->read(authSessionServiceProvider);
  auto gate = container->read(authSessionMutationGateProvider);
  // A teardown holds the gate; a guarded save queued behind it sees the new revision.
  Running<Result<Unit>> teardown(service->terminate(LogoutReason::manual, revision));
  Running<Result<Unit>> late(tokens()->saveToken("a9", "r9", revision));
  Running<bool> write(gate->runIfCurrentVoid(revision, []() -> QCoro::Task<> { co_return; }));
  ASSERT_TRUE(teardown.waitDone() && late.waitDone() && write.waitDone());
  EXPECT_TRUE(teardown.state->value->isSuccess());
  ASSERT_TRUE(late.state->value->isError());
  EXPECT_TRUE(
      late.state->value->failure().toString().contains("Discarded tokens from a stale auth session."));
  EXPECT_FALSE(*write.state->value);
  EXPECT_FALSE(runTask(tokens()->getAccessToken()).value());
  EXPECT_EQ(auth()->authSessionRevision(), revision + 1);
  // The same revision cannot end the next session either.
  auth()->setAuthenticated();
  EXPECT_TRUE(runTask(service->terminate(LogoutReason::refreshTokenInvalid, revision)).isSuccess());
  EXPECT_TRUE(auth()->isSignedIn());
}

TEST_F(TokenStoreTest, TeardownRunsInOrderAndReportsTheFirstFailure) {
  signIn();
  storage->failRemoves = 100;  // every token clear fails
  failDatabase = true;
  auto service = container->read(authSessionServiceProvider);
  Running<Result<Unit>> teardown(service->terminate(LogoutReason::manual, std::nullopt));
  ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() == 1; }));
  for (int waitMs : {1000, 2000, 4000}) {
    clock.advance(Milliseconds(waitMs - 1));
    settle();
    EXPECT_FALSE(teardown.done()) << waitMs;
    clock.advance(Milliseconds(1));
    settle();
  }
  ASSERT_TRUE(teardown.waitDone());
  EXPECT_EQ(storage->removes, 4 * 2);  // four clears, each trying both entries
  ASSERT_TRUE(teardown.state->value->isError());
  EXPECT_TRUE(teardown.state->value->failure().toString().contains("remove refused"));
  // The database wipe failed, so the preferences were not reset; the rest still ran.
  const std::vector<std::string> expected{"node cache", "database",    "icon",
                                          "nodes",      "stop tunnel", "refresh nodes"};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(toasts.empty());  // no success toast after an incomplete teardown
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(auth()->current().valueOrNull()->logoutReason, LogoutReason::manual);

  // A complete manual sign-out shows its toast at the end.
  signIn();
  storage->failRemoves = 0;
  failDatabase = false;
  EXPECT_TRUE(runTask(service->terminate(LogoutReason::manual, std::nullopt)).isSuccess());
  const std::vector<std::string> complete{"node cache", "database",    "preferences",  "icon",
                                          "nodes",      "stop tunnel", "refresh nodes"};
  EXPECT_EQ(steps, complete);
  EXPECT_EQ(toasts, std::vector<QString>{"success"});
}

TEST(TokenHeadersTest, ReadsThePairAndTheExpiry) {
  const auto pair = refreshTokenResponseFromHeaderValues(
      "Bearer  abc ", {"theme=dark", "a=b; refresh_token=; Path=/", "x=1, refresh_token=r2; HttpOnly"},
      "old");
  EXPECT_EQ(pair.accessToken, "abc");
  EXPECT_EQ(pair.refreshToken, "r2");
  EXPECT_EQ(refreshTokenResponseFromHeaderValues("Bearer t", {"refresh_token=; Path=/"}, "old").refreshToken,
            "old");
  EXPECT_THROW(refreshTokenResponseFromHeaderValues("Basic t", {}, "old"), std::logic_error);
  EXPECT_THROW(refreshTokenResponseFromHeaderValues("Bearer t", {}, std::nullopt), std::logic_error);
  EXPECT_FALSE(refreshTokenCookieHeaderValue(QString("   ")));
  EXPECT_EQ(refreshTokenCookieHeaderValue(QString(" r1 ")), "refresh_token=r1");

  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  auto jwt = [](const QByteArray& payload) {
    return "e30." +
           QString::fromLatin1(
               payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           ".sig";
  };
  auto expiring = [&](qint64 secs) {
    return jwt("{\"exp\":" + QByteArray::number(now.toSecsSinceEpoch() + secs) + "}");
  };
  EXPECT_FALSE(accessTokenNeedsRefresh(expiring(31), now));
  EXPECT_TRUE(accessTokenNeedsRefresh(expiring(30), now));
  EXPECT_TRUE(accessTokenNeedsRefresh(expiring(-5), now));
  EXPECT_FALSE(accessTokenNeedsRefresh("not-a-jwt", now));
  EXPECT_FALSE(accessTokenNeedsRefresh(jwt("{\"sub\":1}"), now));
  EXPECT_EQ(accessTokenExpiresAt(jwt("{\"exp\":1700000000.9}")), now);
}

}  // namespace
}  // namespace zorva::test
