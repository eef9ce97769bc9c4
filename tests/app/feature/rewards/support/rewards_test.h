#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "background_task.h"
#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/database/app_database_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/notification/local_notification_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/toast/toasts.h"
#include "failure_text.h"
#include "fake_backend.h"
#include "platform/async/microtask.h"
#include "platform/os/time_zone.h"
#include "platform/time/fake_clock.h"
#include "recording_toast_host.h"
#include "fixed_app_info.h"
#include "quiet_notification_service.h"
#include "recording_logs.h"
#include "run_task.h"

namespace zorva::test {

// Keeps every reminder skip.
class RecordingNotificationService : public QuietNotificationService {
 public:
  QCoro::Task<> skipTodayCheckInReminder(CheckInReminderTexts texts) override {
    skips.push_back(texts);
    co_return;
  }
  std::vector<CheckInReminderTexts> skips;
};

// The fake backend, a database on a fake clock, in-memory tokens and a
// recording toast presenter; the session starts signed out.
class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<RecordingLogs>();
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>([this](ToastKind, const QString& text) { toasts.push_back(text); });
    database = std::make_shared<db::AppDatabase>(dir.filePath("db.sqlite").toStdString(), clock);
    makeContainer();
  }
  void TearDown() override {
    // Closing the container ends the requests still in flight; their ends
    // run here, while the clock and the logs live.
    container.reset();
    settle();
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }

  void makeContainer() {
    const QString prefs = dir.filePath("prefs.json");
    std::vector<ProviderOverride> o = compositionRootOverrides();
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::appDatabaseProvider.overrideWithValue(database),
        localTimeZoneProvider.overrideWithValue(TimeZoneLookup([this] { return timeZone; })),
        notificationServiceProvider.overrideWithValue(
            std::static_pointer_cast<LocalNotificationService>(notifications)),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    for (const auto& e : extraOverrides) o.push_back(e);
    container.reset();
    container = std::make_unique<ProviderContainer>(std::move(o));
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }

  std::shared_ptr<AuthNotifier> auth() { return container->read(authNotifierProvider.notifier()); }
  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    auto saved = runTask(tokens->saveToken("access-0", "refresh-0"));
    ASSERT_TRUE(saved.isSuccess());
    auth()->setAuthenticated();
    settle();
  }
  // Requests to method + path, oldest first.
  std::vector<nlohmann::json> requestsTo(const std::string& method, const std::string& path) {
    std::vector<nlohmann::json> out;
    for (const auto& r : backend.requests()) {
      if (r["method"] == method && r["path"] == path) out.push_back(r);
    }
    return out;
  }
  int countRequests(const std::string& method, const std::string& path) {
    return static_cast<int>(requestsTo(method, path).size());
  }
  void advance(std::chrono::milliseconds d) { clock.advance(Milliseconds(d.count())); }

  FakeBackend backend;
  QTemporaryDir dir;
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};
  QString timeZone = QStringLiteral("Asia/Shanghai");
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<RecordingLogs> logs;
  std::shared_ptr<RecordingNotificationService> notifications =
      std::make_shared<RecordingNotificationService>();
  std::unique_ptr<RecordingToastHost> toastHost;
  std::vector<QString> toasts;
  // Put on top of the fixture's own by the next makeContainer().
  std::vector<ProviderOverride> extraOverrides;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
