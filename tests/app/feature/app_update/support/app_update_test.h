/*
 * Runs the update reminder of the real composition root with its outer edges replaced by doubles
 * that tests can script and read back. A test first sets the next version answer, then drives the
 * controller through the provider container, and afterwards inspects its state, the recorded calls
 * and the requests the backend received. The doubles belong to the fixture and are shared with the
 * container, so replacing one has no effect until the container is built again. Preferences and
 * package paths lie in one temporary folder, which lets a second container of the same test find
 * what the first one stored.
 */
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "background_task.h"
#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "feature/app_update/data/apk_download_service.h"
#include "feature/app_update/presentation/update_reminder_controller.h"
#include "fixed_app_info.h"
#include "platform/time/fake_clock.h"
#include "quiet_notification_service.h"
#include "recording_logs.h"
#include "recording_toast_host.h"
#include "run_task.h"

namespace zorva::test {

// Records every notification call.
class RecordingUpdateNotifications : public QuietNotificationService {
 public:
  // The body never suspends, so the id is recorded by the time the call returns.
  QCoro::Task<> cancelNotification(std::int64_t id) override {
    cancelled.push_back(id);
    co_return;
  }
  // A payload without a file path is recorded with an empty string.
  QCoro::Task<> showNotification(std::int64_t id, QString title, QString, NotificationPayload p) override {
    shown.push_back({id, title, p.filePath.value_or(QString())});
    co_return;
  }
  QCoro::Task<std::vector<PendingNotificationRequest>> getPendingNotifications() override {
    co_return pending;
  }
  struct Shown {
    std::int64_t id;
    QString title;
    QString filePath;
  };
  std::vector<PendingNotificationRequest> pending;
  std::vector<std::int64_t> cancelled;
  std::vector<Shown> shown;
};

// Asking whether a link can be opened succeeds whatever the address, so a test makes opening fail
// through `answer`. The address is recorded in either case.
class RecordingLauncher : public UrlLauncher {
 public:
  QCoro::Task<bool> canLaunch(QUrl) override { co_return true; }
  QCoro::Task<bool> launch(QUrl url) override {
    launched.push_back(url);
    co_return answer;
  }
  std::vector<QUrl> launched;
  bool answer = true;
};

// The default is a wired link without Wi-Fi, which is what makes a package task wait in the
// Android test. The stream stays silent unless a test feeds it.
class FixedLinks : public NetworkLinkMonitor {
 public:
  QCoro::Task<LinkList> check() override { co_return links; }
  Stream<LinkList> changes() override { return stream.stream(); }
  LinkList links{LinkKind::ethernet};
  StreamController<LinkList> stream;
};

// The fake backend (plain HTTP for the version API; TLS for packages when
// `tls` is set), preferences in a temporary folder, recorded toasts,
// notifications and launches, a fake clock.
class AppUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs = std::make_shared<RecordingLogs>();
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>(
        [this](ToastKind, const QString& text) { toasts.push_back(text); });
    ASSERT_TRUE(backend.start());
  }
  // The condition is never met, so each pump runs for its full time. The first lets work still
  // under way finish while the container exists, the second handles what its destruction queued.
  // The toast host goes after that, since late work may still toast.
  void TearDown() override {
    pumpUntil([] { return false; }, 50);
    container.reset();
    pumpUntil([] { return false; }, 30);
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }

  // May be called again within a test after `container.reset()`. With the default arguments the
  // package gate is closed, as on a desktop.
  void makeContainer(bool gateOpen = false, std::optional<QSslConfiguration> packageTrust = std::nullopt,
                     std::vector<ProviderOverride> extra = {}) {
    const QString prefs = dir.filePath("prefs.json");
    const QString storage = dir.filePath("data");
    std::vector<ProviderOverride> o = compositionRootOverrides();
    // The container receives the composition root's overrides first, then these, then the test's
    // own. The clock is passed as a plain pointer, so it has to outlive the container.
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        notificationServiceProvider.overrideWithValue(std::static_pointer_cast<LocalNotificationService>(notes)),
        networkLinkMonitorProvider.overrideWithValue(std::static_pointer_cast<NetworkLinkMonitor>(links)),
        updateUrlLauncherProvider.overrideWithValue(std::static_pointer_cast<UrlLauncher>(launcher)),
        updateIsAndroidProvider.overrideWithValue(gateOpen),
        apkStorageDirectoryProvider.overrideWithValue(
            std::function<std::optional<QString>()>([storage]() -> std::optional<QString> { return storage; })),
        apkDownloadSslConfigurationProvider.overrideWithValue(packageTrust),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    for (auto& e : extra) o.push_back(std::move(e));
    container = std::make_unique<ProviderContainer>(std::move(o));
    // Both asynchronous providers are resolved here, so a test starts with the app info and
    // sign-in state already loaded.
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }

  // The token is stored before the state changes, so whatever reacts to the sign-in already finds
  // it. Later private requests carry "Bearer access-0".
  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    ASSERT_TRUE(runTask(tokens->saveToken("access-0", "refresh-0")).isSuccess());
    container->read(authNotifierProvider.notifier())->setAuthenticated();
    settle();
  }

  std::shared_ptr<UpdateReminderController> controller() {
    return container->read(updateReminderControllerProvider.notifier());
  }
  UpdateReminderState state() { return container->read(updateReminderControllerProvider); }
  std::shared_ptr<PreferencesStore> prefs() { return runTask(readFuture(*container, sharedPreferencesProvider)); }
  QString updateDir() const { return dir.filePath("data/update"); }
  QStringList updateFiles() const { return QDir(updateDir()).entryList(QDir::Files); }

  // The version answer the backend gives next.
  void answer(const std::string& status, const nlohmann::json& popup = nullptr,
              const nlohmann::json& downloads = nlohmann::json::object(), int latestCode = 240,
              const nlohmann::json& notes = {{"en", {"Faster connect", "Fixes"}}}) {
    // The same version record serves as the latest and as the last supported one. The name stays
    // 2.4.0 whatever code is passed, so tests tell answers apart by `latestCode`.
    const nlohmann::json info = {{"versionName", "2.4.0"},
                                 {"versionCode", latestCode},
                                 {"publishedAt", "2025-10-01T10:00:00Z"},
                                 {"channel", "stable"},
                                 {"releaseNotes", notes}};
    nlohmann::json a = {{"latest", info}, {"lastSupportAppVersion", info}, {"downloads", downloads}, {"status", status}};
    // A null popup leaves the key out of the answer instead of sending a JSON null.
    if (!popup.is_null()) a["popup"] = popup;
    backend.postControl("/__control/app_versions", {{"answer", a}});
  }
  std::vector<nlohmann::json> requestsTo(const std::string& path) {
    // Matches the path without its query; the query is found in the request's "target". The result
    // is a copy in the order the backend lists its requests.
    std::vector<nlohmann::json> out;
    for (const auto& r : backend.requests())
      if (r["path"] == path) out.push_back(r);
    return out;
  }

  QTemporaryDir dir;
  FakeBackend backend;
  // Stands at 2025-12-15T12:00:00Z, from which the expected snooze deadlines are computed.
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'765'800'000'000)};
  std::shared_ptr<RecordingLogs> logs;
  std::unique_ptr<RecordingToastHost> toastHost;
  std::vector<QString> toasts;
  std::shared_ptr<RecordingUpdateNotifications> notes = std::make_shared<RecordingUpdateNotifications>();
  std::shared_ptr<FixedLinks> links = std::make_shared<FixedLinks>();
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  // Declared last and so destroyed first, before the clock and the doubles it refers to, even
  // where TearDown did not reset it.
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
