#pragma once
// The fake backend serving theme archives, a container with the real HTTP
// client, preferences and directories in a temporary folder, and a toast
// host that records what is shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "background_task.h"
#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/directories/app_directories.h"
#include "core/localization/locale_preferences.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "feature/offline_map/data/application/offline_map_service.h"
#include "feature/offline_map/data/repository/offline_map_repository_impl.h"
#include "fixed_app_info.h"
#include "recording_logs.h"
#include "recording_toast_host.h"
#include "run_task.h"
#include "test_zip.h"

namespace zorva::test {

// Folder operations whose move out of the staging folder fails on request.
class FailingRenames : public MapFileOperations {
 public:
  void rename(const QString& from, const QString& to) override {
    renames.push_back(QDir(from).dirName() + " -> " + QDir(to).dirName());
    if (failMoveIn && QFileInfo(from).dir().dirName().contains(".staging-"))
      throw std::runtime_error("scripted rename failure");
    MapFileOperations::rename(from, to);
  }
  bool failMoveIn = false;
  QStringList renames;
};

class MapThemeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = std::make_shared<RecordingLogs>();
    Logger::setPrinter(logs, LogLevel::all);
    toastHost = std::make_unique<RecordingToastHost>([this](ToastKind kind, const QString& text) {
      toasts.push_back(RecordingToastHost::kindName(kind) + ": " + text);
    });
    makeContainer();
  }
  void TearDown() override {
    pumpUntil([] { return false; }, 100);
    container.reset();
    pumpUntil([] { return false; }, 30);
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }

  void makeContainer() {
    const QString prefs = dir.filePath("prefs.json");
    const QString base = dir.path();
    std::vector<ProviderOverride> o = compositionRootOverrides();
    NetworkSettings settings{backend.baseUrl(), QString(64, 'a'), {}};
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(settings),
        staticDownloadBaseProvider.overrideWithValue(backend.baseUrl() + "/static/app"),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        systemLocalesProvider.overrideWithValue(QList<PlatformLocale>{PlatformLocale::parse(systemLocale)}),
        appDirectoriesProvider.overrideWith([base] {
          struct Fixed : AppDirectories {
            QString base;
            QCoro::Task<AppDirectoriesData> build() override {
              co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
            }
          };
          auto f = std::make_shared<Fixed>();
          f->base = base;
          return f;
        }),
        mapArchiveLimitsProvider.overrideWith([this](Ref) { return limits; }),
        mapFileOperationsProvider.overrideWith(
            [this](Ref) -> std::shared_ptr<MapFileOperations> { return files; }),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    for (const auto& e : extraOverrides) o.push_back(e);
    container.reset();
    container = std::make_unique<ProviderContainer>(std::move(o));
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, appDirectoriesProvider));
    runTask(readFuture(*container, sharedPreferencesProvider));
    runTask(readFuture(*container, authNotifierProvider));
  }

  void signIn() {
    auto tokens = container->read(tokenServiceProvider);
    ASSERT_TRUE(runTask(tokens->saveToken("access-0", "refresh-0")).isSuccess());
    container->read(authNotifierProvider.notifier())->setAuthenticated();
    settle();
  }

  // Hands the archive to the backend; query: mode, chunkDelayMs, fail.
  void serve(const QString& theme, const QByteArray& zip, const std::string& query = "mode=length") {
    backend.control("POST", "/__control/map_themes/" + theme.toStdString() + "?" + query, zip.toStdString());
  }
  int downloadsOf(const QString& theme) {
    int n = 0;
    for (const auto& r : backend.requests())
      if (r["path"] == "/static/app/maps/" + theme.toStdString() + ".zip") ++n;
    return n;
  }
  std::shared_ptr<OfflineMapRepositoryImpl> repository() {
    return std::dynamic_pointer_cast<OfflineMapRepositoryImpl>(container->read(offlineMapRepositoryProvider));
  }
  QString workDir() const { return dir.filePath("work"); }
  QString mapsDir() const { return dir.filePath("work/maps"); }
  QStringList mapsEntries() const {
    return QDir(mapsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }
  QStringList tempEntries() const {
    return QDir(dir.filePath("work/temp")).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  bool logged(const QString& part) const {
    for (const auto& r : logs->records)
      if (r.message.contains(part)) return true;
    return false;
  }

  FakeBackend backend;
  QTemporaryDir dir;
  QString systemLocale = QStringLiteral("en-US");
  // Put on top of the fixture's own by the next makeContainer().
  std::vector<ProviderOverride> extraOverrides;
  MapArchiveLimits limits;
  std::shared_ptr<FailingRenames> files = std::make_shared<FailingRenames>();
  std::shared_ptr<RecordingLogs> logs;
  std::unique_ptr<RecordingToastHost> toastHost;
  std::vector<QString> toasts;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
