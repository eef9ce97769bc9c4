#pragma once
// Update packages on disk: the resumable transfer into a partial file with a
// JSON sidecar, validation, reuse, clean-up and the hand-off to the installer.
// Everything lives in the application's data folder followed by "/update".
#include <QSslConfiguration>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/app_update/data/apk_install_channel.h"
#include "platform/async/cancellation.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

class ApkDownloadRetryGate;

inline const std::string kApkGeneralPauseReason = "apk_update_pause";
inline const std::string kApkBackgroundPauseReason = "apk_update_background";
inline const std::string kApkWaitingForWifiReason = "apk_update_waiting_for_wifi";

// The HTTP client's cancellation with one of the three pause reasons.
bool isApkDownloadPause(const std::exception_ptr& error);
bool isApkDownloadBackgroundPause(const std::exception_ptr& error);
bool isApkDownloadWaitingForWifi(const std::exception_ptr& error);

using ApkProgressCallback = std::function<void(int percent)>;

class ApkDownloadRepository {
 public:
  virtual ~ApkDownloadRepository() = default;
  // The final package path; throws FailureException, or rethrows the
  // client's cancellation (rest::RestException) when paused.
  virtual QCoro::Task<QString> downloadApk(QString channel, CancellationToken token, QString url, QString fileName,
                                           ApkProgressCallback onProgress, std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<int> findPartialProgress(QString channel, QString url, QString fileName,
                                               std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<std::optional<QString>> findReusableApk(QString fileName, QString channel,
                                                              std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<> deleteApkArtifacts(QString fileName, QString channel,
                                           std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<> cleanupDownloadedApks(QString channel, QString fileName,
                                              std::optional<std::int64_t> versionCode) = 0;
  virtual QCoro::Task<ApkInstallResult> installApk(QString path) = 0;
  virtual QCoro::Task<bool> canRequestPackageInstalls() = 0;
};

struct ApkDownloadRepositoryDeps {
  // A client of its own: no backend interceptors.
  std::shared_ptr<rest::RestClient> client;
  std::shared_ptr<ApkInstallChannel> installChannel;
  // The application's data folder, or none.
  std::function<std::optional<QString>()> storageDirectory;
  ApkDownloadRetryGate* retryGate = nullptr;
  Clock* clock = &Clock::system();
};

class ApkDownloadRepositoryImpl : public ApkDownloadRepository {
 public:
  explicit ApkDownloadRepositoryImpl(ApkDownloadRepositoryDeps deps);
  ~ApkDownloadRepositoryImpl() override;

  QCoro::Task<QString> downloadApk(QString channel, CancellationToken token, QString url, QString fileName,
                                   ApkProgressCallback onProgress, std::optional<std::int64_t> versionCode) override;
  QCoro::Task<int> findPartialProgress(QString channel, QString url, QString fileName,
                                       std::optional<std::int64_t> versionCode) override;
  QCoro::Task<std::optional<QString>> findReusableApk(QString fileName, QString channel,
                                                      std::optional<std::int64_t> versionCode) override;
  QCoro::Task<> deleteApkArtifacts(QString fileName, QString channel,
                                   std::optional<std::int64_t> versionCode) override;
  QCoro::Task<> cleanupDownloadedApks(QString channel, QString fileName,
                                      std::optional<std::int64_t> versionCode) override;
  QCoro::Task<ApkInstallResult> installApk(QString path) override;
  QCoro::Task<bool> canRequestPackageInstalls() override;

  static constexpr int kMaxAttempts = 120;
  static constexpr int kStallLimit = 20;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// The data folder of the application (its "/update" folder holds the packages).
extern const Provider<std::function<std::optional<QString>()>> apkStorageDirectoryProvider;
// Extra trust for the package client (tests add their certificate authority).
extern const Provider<std::optional<QSslConfiguration>> apkDownloadSslConfigurationProvider;
// Auto-disposed; each build makes a new client (connect 30 s, receive 600 s).
extern const Provider<std::shared_ptr<ApkDownloadRepository>> apkDownloadRepositoryProvider;

}  // namespace zorva
