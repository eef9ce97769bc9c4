#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include "account_fixtures.h"
#include "core/app_info/app_info.h"
#include "core/database/app_database_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/toast/failure_toast.h"
#include "fake_backend.h"
#include "platform/async/microtask.h"
#include "platform/os/time_zone.h"
#include "platform/time/fake_clock.h"
#include "run_task.h"

namespace zorva::test {

class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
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
  const QString* buildNumber_;
};

inline bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    drainMicrotasks();
    QThread::msleep(1);
  }
  return true;
}

// A task running in the background while the test drives the loop and clock.
template <typename T>
struct Background {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> s) {
    try {
      s->value.emplace(co_await std::move(task));
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
  }
  explicit Background(QCoro::Task<T> task) { drive(std::move(task), state); }
  bool waitDone(int timeoutMs = 10000) const {
    return pumpUntil([s = state] { return s->done; }, timeoutMs);
  }
};

// A container over the fake backend, a database on a fake clock and an
// in-memory token store; the session starts signed out.
class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<RecordingPrinter>();
    Logger::setPrinter(logs, LogLevel::all);
    setToastPresenter(
        [this](const QString& kind, const QString& text) { toasts.push_back(kind + ": " + text); });
    database = std::make_shared<db::AppDatabase>(dir.filePath("db.sqlite").toStdString(), clock);
    const QString prefs = dir.filePath("prefs.json");
    std::vector<ProviderOverride> o{
        appInfoProvider.overrideWith([this] { return std::make_shared<TestAppInfo>(&buildNumber); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::appDatabaseProvider.overrideWithValue(database),
        localTimeZoneProvider.overrideWithValue(
            TimeZoneLookup([] { return QStringLiteral("Asia/Shanghai"); })),
    };
    for (auto& extra : extraOverrides()) o.push_back(std::move(extra));
    container = std::make_unique<ProviderContainer>(std::move(o));
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }
  void TearDown() override {
    // Requests still in flight end while the clock and the container live.
    pumpUntil([] { return false; }, 300);
    container.reset();
    pumpUntil([] { return false; }, 50);
    setToastPresenter(nullptr);
    Logger::setPrinter(nullptr, LogLevel::all);
  }
  virtual std::vector<ProviderOverride> extraOverrides() { return {}; }

  std::shared_ptr<AuthNotifier> auth() { return container->read(authNotifierProvider.notifier()); }
  // Tokens the fake backend accepts, then the signed-in state (a new revision).
  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    auto saved = runTask(tokens->saveToken("access-0", "refresh-0"));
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
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<RecordingPrinter> logs;
  std::vector<QString> toasts;
  std::unique_ptr<ProviderContainer> container;
};

// The failure's text, or "" for a success.
template <typename R>
QString failureText(const R& result) {
  return result.isError() ? result.failure().toString() : QString();
}

}  // namespace zorva::test
