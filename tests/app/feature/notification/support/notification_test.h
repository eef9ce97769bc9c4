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
#include "core/notification/local_notification_service_impl.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/toast/toasts.h"
#include "failure_text.h"
#include "recording_toast_host.h"
#include "fake_backend.h"
#include "feature/notification/application/notification_service.h"
#include "feature/notification/presentation/notification_tap_hooks.h"
#include "feature/user/data/user_dao.h"
#include "platform/async/microtask.h"
#include "platform/os/time_zone.h"
#include "platform/time/fake_clock.h"
#include "recording_notification_platform.h"
#include "fixed_app_info.h"
#include "recording_logs.h"
#include "run_task.h"

namespace zorva::test {

// The fake backend, a database on a fake clock, in-memory tokens, the real
// local notification service over a recording platform, and tap hooks that
// record the locations pushed and the update taps. Starts signed out.
class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<RecordingLogs>();
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>([this](ToastKind, const QString& text) { toasts.push_back(text); });
    database = std::make_shared<db::AppDatabase>(dir.filePath("db.sqlite").toStdString(), clock);
    local = std::make_shared<LocalNotificationServiceImpl>(platform, clock,
                                                           [] { return QString("Asia/Shanghai"); });
    makeContainer();
  }
  // googletest calls this even when the ASSERT in SetUp stopped the setup early, so each step must
  // cope with members that are still null.
  void TearDown() override {
    // Closing the container ends the requests still in flight; their ends
    // run here, while the clock and the logs live.
    container.reset();
    settle();
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }

  // Can be called again to act out a restart: the database, the clock and the preferences file
  // path stay the same, while the secure storage is created anew, so tokens saved by signIn are
  // gone.
  void makeContainer() {
    const QString prefs = dir.filePath("prefs.json");
    std::vector<ProviderOverride> o = compositionRootOverrides();
    NotificationTapHooks hooks;
    hooks.pushLocation = [this](const QString& location) {
      pushed.push_back(location);
      return true;
    };
    // The co_return makes this lambda a coroutine, which is how it yields a Task. The tap is
    // recorded before the task ends.
    hooks.handleUpdateNotification = [this](std::optional<QString> action,
                                            std::optional<std::int64_t> code) -> QCoro::Task<> {
      updateTaps.push_back({action, code});
      co_return;
    };
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::appDatabaseProvider.overrideWithValue(database),
        localTimeZoneProvider.overrideWithValue(TimeZoneLookup([] { return QString("Asia/Shanghai"); })),
        notificationServiceProvider.overrideWithValue(
            std::static_pointer_cast<LocalNotificationService>(local)),
        notificationTapHooksProvider.overrideWithValue(hooks),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    // Drops the old container before the new one is built. The assignment below alone would build
    // the new one first, and for a moment two containers would share one database and one
    // notification service.
    container.reset();
    container = std::make_unique<ProviderContainer>(std::move(o));
    // Both futures are finished here, so a test body starts with the app info and the sign-in
    // state already resolved.
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }

  // Saves the token pair before the state turns to authenticated, so whatever reacts to the change
  // finds tokens in place. A failed ASSERT leaves only this helper; the test body goes on.
  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    auto saved = runTask(tokens->saveToken("access-0", "refresh-0"));
    ASSERT_TRUE(saved.isSuccess());
    container->read(authNotifierProvider.notifier())->setAuthenticated();
    settle();
  }
  // The signed-in user's row with that unread counter.
  void storeUser(std::int64_t unread) {
    UserModel u;
    u.id = 42;
    u.emailAddress = "a@example.com";
    u.username = "a";
    u.createdAt = clock.now();
    u.notificationUnreadCount = unread;
    UserDao(*database).saveUser(u);
  }
  // Reads the stored row, not a provider, so it shows what was really written.
  std::int64_t unreadCounter() { return UserDao(*database).getUserModel().notificationUnreadCount; }
  std::shared_ptr<notification::NotificationService> service() {
    return container->read(notification::notificationServiceProvider);
  }
  void control(const nlohmann::json& state) { backend.postControl("/__control/notifications", state); }
  // Gives the query strings of the matching requests in the order the backend lists them; the
  // result is empty if none match.
  std::vector<std::string> queriesOf(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : backend.requests())
      if (r["method"] == method && r["path"] == path) out.push_back(r["query"].get<std::string>());
    return out;
  }
  void advance(std::chrono::milliseconds d) { clock.advance(Milliseconds(d.count())); }

  FakeBackend backend;
  QTemporaryDir dir;
  // Noon UTC: 1,765,800,000 s is 20437.5 days. In the Asia/Shanghai zone used above that is 20:00
  // on the same day.
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'765'800'000'000)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<RecordingLogs> logs;
  std::shared_ptr<RecordingNotificationPlatform> platform = std::make_shared<RecordingNotificationPlatform>();
  std::shared_ptr<LocalNotificationServiceImpl> local;
  std::unique_ptr<RecordingToastHost> toastHost;
  std::vector<QString> toasts;
  std::vector<QString> pushed;
  std::vector<std::pair<std::optional<QString>, std::optional<std::int64_t>>> updateTaps;
  // Declared last so that it is destroyed first, ahead of the clock and database it uses.
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
