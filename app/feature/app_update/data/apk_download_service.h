/*
 * Declares the service that a caller uses to fetch, reuse, delete and install an update package.
 * ApkDownloadService is the interface, and ApkDownloadServiceImpl implements it over the
 * repository and the notification service, both kept in Shared. A download answers with an
 * ApkDownloadOutcome, whose path can then go to installDownloadedApk. Failures travel in the
 * Result and have no outcome type of their own.
 */
#pragma once
// Between the update reminder and the package files: answers Results, turns
// the end of a transfer into an outcome, keeps the user informed with local
// notifications, and holds the platform gate (closed on this desktop build).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/notification/local_notification_service.h"
#include "feature/app_update/data/apk_download_repository.h"
#include "platform/state/provider.h"

namespace zorva {

// One fixed id for the install-ready notification, so a pause or cancelUpdateNotification can
// remove it without having kept anything from the time it was shown.
inline constexpr std::int64_t kUpdateNotificationId = 9001;
inline const QString kApkGateClosedText = QStringLiteral("APK download is only supported on Android");

// paused covers both the general and the background pause; only the wait for Wi-Fi is told apart.
enum class ApkDownloadOutcomeType { completed, paused, waitingForWifi };

// path is set only with completed; the two other outcomes carry none.
struct ApkDownloadOutcome {
  ApkDownloadOutcomeType type = ApkDownloadOutcomeType::paused;
  std::optional<QString> path;
  bool operator==(const ApkDownloadOutcome&) const = default;
};

class ApkDownloadService {
 public:
  virtual ~ApkDownloadService() = default;
  virtual QCoro::Task<Result<std::optional<QString>>> findReusableApk(QString fileName, QString channel,
                                                                      std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<Result<Unit>> deleteApkArtifacts(QString fileName, QString channel,
                                                       std::optional<std::int64_t> versionCode) = 0;
  // A pause is a success here, so callers must look at the outcome type before they use the path.
  // onProgress may be empty. initialProgress stands in as the percent in log messages until the
  // first progress report arrives.
  virtual QCoro::Task<Result<ApkDownloadOutcome>> downloadApkForInstall(QString channel, CancellationToken token,
                                                                        QString url, int initialProgress,
                                                                        ApkProgressCallback onProgress,
                                                                        std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<Result<ApkInstallResult>> installDownloadedApk(QString path) = 0;
  virtual QCoro::Task<Result<bool>> canRequestPackageInstalls() = 0;
  // Not gated; the notification service's errors reach the caller.
  virtual QCoro::Task<> cancelUpdateNotification() = 0;
};

class ApkDownloadServiceImpl : public ApkDownloadService, public InfraLogger<ApkDownloadServiceImpl> {
 public:
  // isAndroid is asked again on each gated call, not once at construction.
  ApkDownloadServiceImpl(std::shared_ptr<ApkDownloadRepository> repository,
                         std::shared_ptr<LocalNotificationService> notifications, std::function<bool()> isAndroid);

  QCoro::Task<Result<std::optional<QString>>> findReusableApk(QString fileName, QString channel,
                                                              std::optional<std::int64_t> versionCode) override;
  QCoro::Task<Result<Unit>> deleteApkArtifacts(QString fileName, QString channel,
                                               std::optional<std::int64_t> versionCode) override;
  QCoro::Task<Result<ApkDownloadOutcome>> downloadApkForInstall(QString channel, CancellationToken token, QString url,
                                                                int initialProgress, ApkProgressCallback onProgress,
                                                                std::optional<std::int64_t> versionCode) override;
  QCoro::Task<Result<ApkInstallResult>> installDownloadedApk(QString path) override;
  QCoro::Task<Result<bool>> canRequestPackageInstalls() override;
  QCoro::Task<> cancelUpdateNotification() override;

  // Defined in the source file, which keeps the transfer steps out of this header.
  struct Shared;

 private:
  // Methods copy this pointer before their first await, so a pending call does not need the
  // service object to stay alive.
  std::shared_ptr<Shared> shared_;
};

// True only on the platform that installs packages itself; false here.
extern const Provider<bool> updateIsAndroidProvider;
// Auto-disposed; a new read builds a new repository and client.
extern const Provider<std::shared_ptr<ApkDownloadService>> apkDownloadServiceProvider;

}  // namespace zorva
