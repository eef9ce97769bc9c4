/*
 * Sets up the fixture that the account tests share: a provider container wired to a fake backend,
 * a file database on a fake clock, and recorders for logs and toasts. SetUp starts the backend
 * first because its base URL goes into the network settings, then builds the container and awaits
 * the app info and the auth state. A test signs in, scripts the backend, moves the clock and reads
 * back requests, rows, logs or toasts. TearDown drops the container before the recorders, so work
 * that ends late still has somewhere to report.
 */
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include "account_fixtures.h"
#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/database/app_database_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/toast/toasts.h"
#include "failure_text.h"
#include "recording_toast_host.h"
#include "fake_backend.h"
#include "platform/async/microtask.h"
#include "platform/os/time_zone.h"
#include "platform/time/fake_clock.h"
#include "background_task.h"
#include "run_task.h"

namespace zorva::test {

class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  // Counts records, not occurrences: a message that holds the needle twice adds one. Error text is
  // not searched here, unlike in anyContains.
  int count(const QString& needle) const {
    int n = 0;
    for (const auto& r : records) n += r.message.contains(needle) ? 1 : 0;
    return n;
  }
  bool anyContains(const QString& needle) const {
    for (const auto& r : records) {
      if (r.message.contains(needle) || r.error.text().contains(needle)) return true;
    }
    return false;
  }
  std::vector<LogRecord> records;
};

inline QString toastKindName(ToastKind kind) { return RecordingToastHost::kindName(kind); }

class TestAppInfo : public AppInfo {
 public:
  // Reads the build number at every build, so a test can change it and rebuild.
  explicit TestAppInfo(const QString* buildNumber) : buildNumber_(buildNumber) {}
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.name = "ZorvaVPN";
    e.version = "1.0.6";
    e.buildNumber = *buildNumber_;
    e.operatingSystemVersion = "10.0";
    e.deviceModel = "Test PC";
    e.deviceIdentifier = "device-1";
    co_return e;
  }

 private:
  // Points into the fixture, so the string must outlive the container that builds this object.
  const QString* buildNumber_;
};


// A container over the fake backend, a database on a fake clock and an
// in-memory token store; the session starts signed out.
class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<RecordingPrinter>();
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>(
        [this](ToastKind kind, const QString& text) { toasts.push_back(toastKindName(kind) + ": " + text); });
    // The database gets the same clock as networkClockProvider below, so one advance() moves both.
    database = std::make_shared<db::AppDatabase>(dir.filePath("db.sqlite").toStdString(), clock);
    const QString prefs = dir.filePath("prefs.json");
    // The hooks as start-up binds them, under the test's own overrides.
    std::vector<ProviderOverride> o = compositionRootOverrides();
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([this] { return std::make_shared<TestAppInfo>(&buildNumber); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::appDatabaseProvider.overrideWithValue(database),
        localTimeZoneProvider.overrideWithValue(
            TimeZoneLookup([] { return QStringLiteral("Asia/Shanghai"); })),
    };
    // Order matters: start-up bindings first, these next and the subclass's extras last, so that a
    // later entry can take the place of an earlier one for the same provider.
    for (auto& mine : own) o.push_back(std::move(mine));
    for (auto& extra : extraOverrides()) o.push_back(std::move(extra));
    container = std::make_unique<ProviderContainer>(std::move(o));
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }
  // GoogleTest calls this even when SetUp stopped at its first assertion; resetting the null
  // pointers then does nothing.
  void TearDown() override {
    // Closing the container ends the requests still in flight; their ends
    // run here, while the clock and the logs live.
    container.reset();
    settle();
    toastHost.reset();
    // The printer is set through a static call, so without this the recorder would stay installed
    // after the fixture is gone.
    Logger::setPrinter(nullptr, LogLevel::all);
  }
  // SetUp calls this while container is still null. An override can use backend and database,
  // which are ready by then, but must not read a provider.
  virtual std::vector<ProviderOverride> extraOverrides() { return {}; }

  std::shared_ptr<AuthNotifier> auth() { return container->read(authNotifierProvider.notifier()); }
  // Tokens the fake backend accepts, then the signed-in state (a new revision).
  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    auto saved = runTask(tokens->saveToken("access-0", "refresh-0"));
    // A failed assertion returns from signIn only: the session stays signed out and the caller
    // goes on unless it checks HasFatalFailure().
    ASSERT_TRUE(saved.isSuccess());
    auth()->setAuthenticated();
  }
  void setAccount(const nlohmann::json& state) {
    backend.control("POST", "/__control/account", state.dump());
  }
  nlohmann::json account() { return backend.control("GET", "/__control/account"); }
  int countRequests(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : backend.requests()) n += (r["method"] == method && r["path"] == path) ? 1 : 0;
    return n;
  }
  // Each match overwrites the one before, so the last one in the recorded list wins. With no match
  // the result is a JSON null.
  nlohmann::json lastRequest(const std::string& method, const std::string& path) {
    nlohmann::json last;
    for (const auto& r : backend.requests()) {
      if (r["method"] == method && r["path"] == path) last = r;
    }
    return last;
  }
  void advance(std::chrono::milliseconds d) { clock.advance(Milliseconds(d.count())); }

  QString buildNumber = "17";
  FakeBackend backend;
  QTemporaryDir dir;
  // A fixed start, 2024-12-24 00:26:40 UTC, keeps results independent of the day of the run. It is
  // declared before database and container, so it is destroyed after them.
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<RecordingPrinter> logs;
  std::vector<QString> toasts;
  std::unique_ptr<RecordingToastHost> toastHost;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
