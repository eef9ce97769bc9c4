/*
 * Supplies the shared ground for ticket tests: recorders for logs and notifications, builders for
 * wire JSON, and a fixture that wires the app's providers to a fake backend and a temporary
 * folder. SetUp starts the backend, installs the logs, builds the container and signs in, in that
 * order, since each step uses the one before. Tests then drive services from the container, steer
 * the backend through its control paths and read back its recorded requests.
 */
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/database/app_database_provider.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/notification/local_notification_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/toast/toasts.h"
#include "failure_text.h"
#include "recording_toast_host.h"
#include "fake_backend.h"
#include "platform/async/microtask.h"
#include "platform/os/time_zone.h"
#include "background_task.h"
#include "fixed_app_info.h"
#include "quiet_notification_service.h"
#include "recording_logs.h"
#include "run_task.h"

namespace zorva::test {

class TicketLogs : public RecordingLogs {
 public:
  // Keeps the order in which the lines were logged, so a test can compare the full sequence of one
  // flow.
  QStringList diagnoseLines() const {
    QStringList out;
    for (const auto& r : records) {
      if (r.message.startsWith("[Diagnose]")) out << r.message;
    }
    return out;
  }
};

// Records every instant alert instead of showing it.
class RecordingNotifications : public QuietNotificationService {
 public:
  struct Shown {
    QString title;
    QString body;
    QString payload;
  };
  // Finishes without suspending, so the alert is already recorded when the caller continues. The
  // payload is kept as JSON text, the form in which tests can compare it directly.
  QCoro::Task<> showInstantNotification(QString title, QString body, NotificationPayload payload) override {
    shown.push_back({title, body, payload.toJsonString()});
    co_return;
  }
  std::vector<Shown> shown;
};

inline nlohmann::json ticketMessageJson(long long id, const char* sender = "SUPPORT",
                                        const char* createdAt = "2024-05-01T10:00:00Z") {
  return {{"content", "message " + std::to_string(id)}, {"createdAt", createdAt}, {"id", id}, {"senderType", sender}};
}

inline nlohmann::json ticketJson(long long id, std::vector<nlohmann::json> messages = {},
                                 const char* createdAt = "2024-05-01T09:00:00Z") {
  // Starts as an explicit array because a default JSON value is null; a ticket without messages
  // must carry [] to be readable.
  nlohmann::json list = nlohmann::json::array();
  for (auto& m : messages) list.push_back(m);
  // The one date fills both createdAt and updatedAt, so a test that orders tickets by date sets
  // both at once.
  return {{"closed", false},          {"createdAt", createdAt}, {"id", id},
          {"issueType", "CONNECTION"}, {"messages", list},      {"updatedAt", createdAt},
          {"userId", 42}};
}

// A container over the fake backend, a real SQLite file and this test's
// own folders; signed in with the token the backend accepts.
class TicketBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend must be up before makeContainer, which copies its base URL into the network
    // settings.
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<TicketLogs>();
    // The printer belongs to the process, not to this fixture, so TearDown has to take it out
    // again for the next test.
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>();
    makeContainer();
    signIn();
  }
  void TearDown() override {
    // Closing the container ends the requests still in flight; their ends
    // run here, while the clock and the logs live.
    container.reset();
    settle();
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }
  // Called from SetUp, when the derived object is complete, so a subclass's version is the one
  // that runs. Its entries are added after the fixture's own.
  virtual std::vector<ProviderOverride> extraOverrides() { return {}; }
  std::unique_ptr<RecordingToastHost> toastHost;

  void makeContainer() {
    const QString prefs = dir.filePath("prefs.json");
    const QString dbPath = dir.filePath("db.sqlite");
    const QString base = dir.path();
    std::vector<ProviderOverride> o = compositionRootOverrides();
    // Preferences and database live in files under dir and would outlast a second call, but the
    // secure storage is new each time, so a rebuilt container needs signIn again.
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::databaseFilePathProvider.overrideWith([dbPath](Ref) { return dbPath; }),
        localTimeZoneProvider.overrideWithValue(TimeZoneLookup([] { return QStringLiteral("Asia/Shanghai"); })),
        appDirectoriesProvider.overrideWith([base] {
          struct Fixed : AppDirectories {
            QString base;
            QCoro::Task<AppDirectoriesData> build() override {
              // The tmp path must match archiveFolder(), or filesLeft() would look in a folder the
              // app does not use.
              co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
            }
          };
          auto f = std::make_shared<Fixed>();
          f->base = base;
          return f;
        }),
        notificationServiceProvider.overrideWith([this](Ref) -> std::shared_ptr<LocalNotificationService> {
          // Read when the provider is built, not when the override is made, so a test can still
          // swap the recorder until then.
          return notifications;
        }),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    for (auto& extra : extraOverrides()) o.push_back(std::move(extra));
    QDir().mkpath(base + "/tmp");
    container = std::make_unique<ProviderContainer>(std::move(o));
    // App info and the auth state are loaded to the end here, before any test code reads from the
    // container.
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }

  void signIn(const std::string& access = "access-0") {
    // The backend learns the token first, then it is saved, and the authenticated state comes
    // last, so whatever reacts to that state already finds a usable token.
    backend.postControl("/__control/network", {{"accessToken", access}});
    auto tokens = container->read(tokenServiceProvider);
    auto saved = runTask(tokens->saveToken(QString::fromStdString(access), "refresh-0"));
    ASSERT_TRUE(saved.isSuccess());
    container->read(authNotifierProvider.notifier())->setAuthenticated();
  }

  nlohmann::json tickets() { return backend.control("GET", "/__control/tickets"); }
  void setTickets(const nlohmann::json& state) { backend.postControl("/__control/tickets", state); }
  std::vector<nlohmann::json> requestsTo(const std::string& method, const std::string& path) {
    std::vector<nlohmann::json> out;
    for (const auto& r : backend.requests()) {
      // The path must match exactly: a count for the ticket list leaves out requests for a single
      // ticket such as /tickets/5.
      if (r["method"] == method && r["path"] == path) out.push_back(r);
    }
    return out;
  }
  QString archiveFolder() const { return dir.path() + "/tmp"; }
  // Every file left below the temporary folder.
  QStringList filesLeft() const {
    QStringList out;
    // Hidden files and subfolders are included so that leftovers there are noticed too. The result
    // holds bare names without folders.
    QDirIterator it(archiveFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QFileInfo(it.next()).fileName();
    return out;
  }

  // Members are destroyed in reverse order, so a container still present goes first, while the
  // recorders, the folder with its database file and the backend still exist. Keep it declared
  // last.
  FakeBackend backend;
  QTemporaryDir dir;
  std::shared_ptr<TicketLogs> logs;
  std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
