/*
 * Sets up the network part of the application for a test, with a local fake backend, a fake clock
 * and in-memory storage in place of the real ones. Everything under test is read from one provider
 * container, which SetUp builds from the application's own overrides followed by the fixture's. A
 * test usually calls signIn, adjusts the backend through control or a script, sends requests
 * through the client and then looks at the backend's request record, the captured logs and the
 * toasts. Time moves when the test advances the clock, while HTTP calls still take real time.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>

#include "bootstrap/composition_root.h"
#include "core/network/auth_notifier.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "core/network/pow_challenge_interceptor.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_refresh_controller.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "network_test_support.h"
#include "platform/time/fake_clock.h"
#include "recording_toast_host.h"

namespace zorva::test {

// A JWT (unsigned) that expires at the given time.
inline QString jwtExpiringAt(const QDateTime& at) {
  // The exp claim is in whole seconds since the epoch, so milliseconds are dropped. JWT parts use
  // the URL-safe Base64 alphabet without padding. The last part is a fixed text, not a computed
  // signature.
  const QByteArray payload = QByteArray("{\"exp\":") + QByteArray::number(at.toSecsSinceEpoch()) + "}";
  return "eyJhbGciOiJub25lIn0." +
         QString::fromLatin1(
             payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
         ".sig";
}

// A signed-in session against the fake backend, with fake time and in-memory secrets.
class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend has to run before the overrides are built, because they take its base URL. If
    // this fails, SetUp returns early and GoogleTest does not run the test body.
    ASSERT_TRUE(backend.start());
    logs = captureLogs();
    storage = std::make_shared<InMemorySecureStorage>();
    SessionTeardownHooks hooks = defaultHooks();
    // The hooks as start-up binds them (the warm-up call among them), under
    // the fixture's own.
    std::vector<ProviderOverride> overrides = compositionRootOverrides();
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        preferencesFilePathProvider.overrideWithValue(dir.filePath("prefs.json")),
        secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage)),
        sessionTeardownHooksProvider.overrideWithValue(hooks),
        powUserIdLookupProvider.overrideWithValue(
            PowUserIdLookup([]() -> QCoro::Task<int64_t> { co_return 42; }))};
    for (auto& o : own) overrides.push_back(std::move(o));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    // Waits until the app information is loaded, so that a test does not begin with it still
    // pending.
    runTask(readFuture(*container, appInfoProvider));
  }

  // The other subsystems' parts of the teardown, which these tests leave out:
  // each succeeds without doing anything.
  static SessionTeardownHooks defaultHooks() {
    // A test can take this set and replace a single hook, as the node refresh test does with
    // refreshNodes.
    SessionTeardownHooks h;
    h.clearNodeSessionCache = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    h.clearAllUserData = []() -> QCoro::Task<> { co_return; };
    h.clearUserPreferences = []() -> QCoro::Task<> { co_return; };
    h.syncAppIconForNoUser = []() -> QCoro::Task<> { co_return; };
    h.invalidateNodes = [] {};
    h.stopTunnel = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    h.refreshNodes = []() -> QCoro::Task<Result<Unit>> { co_return Success(Unit{}); };
    return h;
  }

  // Stores a pair and marks the session signed in.
  void signIn(const QString& access, const QString& refresh) {
    // The tokens are stored before the state changes, so the session is not marked signed in
    // without them. A failed assertion leaves this helper but not the calling test.
    ASSERT_TRUE(runTask(tokens()->saveToken(access, refresh)).isSuccess());
    runTask(readFuture(*container, authNotifierProvider));
    auth()->setAuthenticated();
    // The result is dropped on purpose: reading the provider creates the controller. Tests that
    // merely advance the clock after signing in depend on its 840 s timer.
    container->read(tokenRefreshControllerProvider);
  }

  void control(const nlohmann::json& j) {
    httplib::Client c("127.0.0.1", backend.port());
    auto r = c.Post("/__control/network", j.dump(), "application/json");
    // The result is empty if the connection failed, so it is tested before the status is read.
    ASSERT_TRUE(r && r->status == 200);
  }
  int countRequests(const std::string& method, const std::string& path) const {
    int n = 0;
    // Re-sends count as well: five requests that are each sent again give 10.
    for (const auto& r : backend.requests()) n += (r["method"] == method && r["path"] == path) ? 1 : 0;
    return n;
  }

  std::shared_ptr<TokenService> tokens() { return container->read(tokenServiceProvider); }
  std::shared_ptr<AuthNotifier> auth() { return container->read(authNotifierProvider.notifier()); }
  std::shared_ptr<rest::RestClient> client() { return container->read(httpClientProvider); }

  QTemporaryDir dir;
  FakeBackend backend;
  // The container gets a plain pointer to this clock, so the clock must outlive it.
  FakeClock clock;
  std::shared_ptr<CapturingPrinter> logs;
  std::shared_ptr<InMemorySecureStorage> storage;
  std::vector<QString> toasts;
  RecordingToastHost toastHost{[this](ToastKind kind, const QString& text) {
    toasts.push_back(RecordingToastHost::kindName(kind) + ":" + text);
  }};
  // Members are destroyed in reverse order, so declared last, the container goes first, while the
  // clock, the backend and the toast host still exist. Keep it at the end.
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
