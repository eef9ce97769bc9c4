/*
 * Runs the download of an update package and reports how it ended as a Result.
 * downloadApkForInstall hands the work to Shared::transfer, which checks the gate and the URL,
 * clears old packages, looks for a reusable file and only then downloads. The repository signals a
 * pause by throwing, and that becomes a successful outcome here, while other exceptions from the
 * transfer become error Results. The remaining repository calls pass the same gate inside
 * ServiceErrorHandler::safeCall. Coroutines work on their own copy of the shared state, not on the
 * service object.
 */
#include "feature/app_update/data/apk_download_service.h"

#include "core/error/app_failures.h"
#include "core/error/service_error_handler.h"
#include "core/localization/locale_settings.h"
#include "feature/app_update/data/apk_package_files.h"
#include "gen/translations.h"
#include "platform/rest/rest_error.h"

namespace zorva {

// Owned jointly by the service and by the coroutines and progress callbacks that copy the pointer,
// so a transfer can outlast the service that began it.
struct ApkDownloadServiceImpl::Shared {
  std::shared_ptr<ApkDownloadRepository> repository;
  std::shared_ptr<LocalNotificationService> notifications;
  std::function<bool()> isAndroid;
  Logger log{QStringLiteral("ApkDownloadServiceImpl")};

  void debug(const QString& m) const { log.debug("[APK_DOWNLOAD] " + m); }

  void ensureAndroid() const {
    // An empty function counts as a closed gate, the same as one that answers false.
    if (!isAndroid || !isAndroid()) throw FailureException(InfraFailure::unexpected(QVariant(kApkGateClosedText)));
  }

  static NotificationPayload updatePayload(std::optional<std::int64_t> versionCode) {
    NotificationPayload p;
    p.source = NotificationSource::appUpdate;
    p.updateVersionCode = versionCode;
    return p;
  }

  // Progress-type notifications: on the desktop the facility is only made
  // ready and nothing shows.
  QCoro::Task<> showProgressNotification() {
    // The local copy keeps the notification service alive across the await. A QCoro task starts
    // running at once, so the copy is made before the first suspension and nothing after it
    // touches the Shared object, even when the caller drops the task.
    auto n = notifications;
    co_await n->initialize();
  }

  QCoro::Task<> showInstallReadyNotification(QString path, std::optional<std::int64_t> versionCode) {
    auto n = notifications;
    const auto& t = LocaleSettings::instance().currentRoot().pages().updateReminder().download();
    NotificationPayload p = updatePayload(versionCode);
    p.filePath = path;
    co_await n->showNotification(kUpdateNotificationId, t.complete(), t.completeBody(), p);
  }

  // self points to this same object; as a coroutine parameter it is stored in the frame and keeps
  // the object alive until the transfer ends.
  QCoro::Task<QString> transfer(std::shared_ptr<Shared> self, QString channel, CancellationToken token, QString url,
                                int initialProgress, ApkProgressCallback onProgress,
                                std::optional<std::int64_t> versionCode) {
    ensureAndroid();
    QString why;
    const auto info = AndroidApkDownloadInfo::fromUrl(url, &why);
    if (!info) throw FailureException(InfraFailure::unexpected(QVariant("APK download refused: " + why)));
    auto repository = self->repository;
    // Clean-up runs before the lookup, so a file reported as reusable has already survived it; in
    // the reverse order the path just found could be deleted.
    co_await repository->cleanupDownloadedApks(channel, info->fileName, versionCode);
    // A reusable package ends the transfer without a download: the caller sees 100 once and gets
    // the same notification as after a finished transfer.
    if (const auto ready = co_await repository->findReusableApk(info->fileName, channel, versionCode)) {
      if (onProgress) onProgress(100);
      co_await self->showInstallReadyNotification(*ready, versionCode);
      co_return *ready;
    }
    co_await self->showProgressNotification();
    (void)initialProgress;
    auto wrapped = [self, onProgress](int percent) {
      if (onProgress) onProgress(percent);
      // The progress callback is synchronous and cannot await, so the task is started and left to
      // finish by itself.
      auto started = self->showProgressNotification();
      (void)started;
    };
    const QString path = co_await repository->downloadApk(channel, token, info->url, info->fileName, wrapped, versionCode);
    co_await self->showInstallReadyNotification(path, versionCode);
    co_return path;
  }
};

ApkDownloadServiceImpl::ApkDownloadServiceImpl(std::shared_ptr<ApkDownloadRepository> repository,
                                               std::shared_ptr<LocalNotificationService> notifications,
                                               std::function<bool()> isAndroid)
    : shared_(std::make_shared<Shared>()) {
  shared_->repository = std::move(repository);
  shared_->notifications = std::move(notifications);
  shared_->isAndroid = std::move(isAndroid);
}

QCoro::Task<Result<std::optional<QString>>> ApkDownloadServiceImpl::findReusableApk(
    QString fileName, QString channel, std::optional<std::int64_t> versionCode) {
  auto s = shared_;
  // The lambda is a plain function that returns the repository's task, not a coroutine. Its
  // captures are therefore needed only until that call returns; as a coroutine it would read them
  // through the lambda object after each suspension.
  co_return co_await ServiceErrorHandler::safeCall<std::optional<QString>>(
      [s, fileName, channel, versionCode]() -> QCoro::Task<std::optional<QString>> {
        s->ensureAndroid();
        return s->repository->findReusableApk(fileName, channel, versionCode);
      });
}

namespace {
// Gives a task without a result the value Unit, so that it fits safeCall<Unit>.
QCoro::Task<Unit> unitOf(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}
}  // namespace

QCoro::Task<Result<Unit>> ApkDownloadServiceImpl::deleteApkArtifacts(QString fileName, QString channel,
                                                                     std::optional<std::int64_t> versionCode) {
  auto s = shared_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([s, fileName, channel, versionCode] {
    s->ensureAndroid();
    return unitOf(s->repository->deleteApkArtifacts(fileName, channel, versionCode));
  });
}

QCoro::Task<Result<ApkDownloadOutcome>> ApkDownloadServiceImpl::downloadApkForInstall(
    QString channel, CancellationToken token, QString url, int initialProgress, ApkProgressCallback onProgress,
    std::optional<std::int64_t> versionCode) {
  auto s = shared_;
  // On the heap because the callback is copied along the way: the copies and this coroutine must
  // see the same number.
  auto last = std::make_shared<int>(initialProgress);
  // The three values go into one arg call, which fills the markers in a single pass, so a percent
  // sign inside a value is not taken for a marker. mid(1) drops the leading space, as debug adds
  // its own.
  s->debug(QStringLiteral(" Service request started: channel=%1, versionCode=%2, url=%3")
               .arg(channel, versionCode ? QString::number(*versionCode) : QStringLiteral("null"), urlForLog(url))
               .mid(1));
  auto wrapped = [last, onProgress](int percent) {
    *last = percent;
    if (onProgress) onProgress(percent);
  };
  // co_await is not allowed inside a catch handler, so the exception is kept here and sorted after
  // the block.
  std::exception_ptr error;
  try {
    const QString path = co_await s->transfer(s, channel, token, url, initialProgress, wrapped, versionCode);
    s->debug("Service request completed: path=" + path);
    co_return Result<ApkDownloadOutcome>::success({ApkDownloadOutcomeType::completed, path});
  } catch (...) {
    error = std::current_exception();
  }
  // The last reported percent, or the starting one if no progress came: starting at 40 with
  // reports of 41 and 57 gives 57, while a closed gate gives 40.
  const int p = *last;
  if (isApkDownloadWaitingForWifi(error)) {
    co_await s->showProgressNotification();
    s->debug(QStringLiteral("Transfer waiting for Wi-Fi at %1%").arg(p));
    co_return Result<ApkDownloadOutcome>::success({ApkDownloadOutcomeType::waitingForWifi, std::nullopt});
  }
  if (isApkDownloadBackgroundPause(error)) {
    co_await s->showProgressNotification();
    s->debug(QStringLiteral("Transfer paused in background at %1%").arg(p));
    co_return Result<ApkDownloadOutcome>::success({ApkDownloadOutcomeType::paused, std::nullopt});
  }
  // Gives the same outcome as the background pause, but here the update notification is removed as
  // well.
  if (isApkDownloadPause(error)) {
    co_await s->notifications->cancelNotification(kUpdateNotificationId);
    s->debug(QStringLiteral("Transfer paused at %1%").arg(p));
    co_return Result<ApkDownloadOutcome>::success({ApkDownloadOutcomeType::paused, std::nullopt});
  }
  co_await s->showProgressNotification();
  try {
    // Thrown again only to sort it by type; the handlers below do not await.
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    s->log.warning(QStringLiteral("[APK_DOWNLOAD] Transfer failed at %1%: ").arg(p) + e.error()->message);
    co_return Result<ApkDownloadOutcome>::error(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(error)));
  } catch (const FailureException& f) {
    // A FailureException already carries a failure, so it is passed on unwrapped: the gate's
    // refusal reaches the caller as the failure that ensureAndroid made.
    s->log.warning(QStringLiteral("[APK_DOWNLOAD] Transfer failed at %1%: ").arg(p) + f.failure()->toString());
    co_return Result<ApkDownloadOutcome>::error(f.failure());
  } catch (...) {
    s->log.error(QStringLiteral("[APK_DOWNLOAD] Unexpected transfer failure at %1%").arg(p), error);
    co_return Result<ApkDownloadOutcome>::error(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(error)));
  }
}

QCoro::Task<Result<ApkInstallResult>> ApkDownloadServiceImpl::installDownloadedApk(QString path) {
  auto s = shared_;
  co_return co_await ServiceErrorHandler::safeCall<ApkInstallResult>([s, path] {
    s->ensureAndroid();
    return s->repository->installApk(path);
  });
}

QCoro::Task<Result<bool>> ApkDownloadServiceImpl::canRequestPackageInstalls() {
  auto s = shared_;
  co_return co_await ServiceErrorHandler::safeCall<bool>([s] {
    s->ensureAndroid();
    return s->repository->canRequestPackageInstalls();
  });
}

QCoro::Task<> ApkDownloadServiceImpl::cancelUpdateNotification() {
  auto s = shared_;
  co_await s->notifications->cancelNotification(kUpdateNotificationId);
}

const Provider<bool> updateIsAndroidProvider("updateIsAndroidProvider", [](Ref) { return false; });

const Provider<std::shared_ptr<ApkDownloadService>> apkDownloadServiceProvider(
    "apkDownloadServiceProvider",
    [](Ref ref) -> std::shared_ptr<ApkDownloadService> {
      // The flag is read once and captured by value, so the gate of a built service keeps giving
      // the same answer.
      const bool android = ref.read(updateIsAndroidProvider);
      return std::make_shared<ApkDownloadServiceImpl>(ref.watch(apkDownloadRepositoryProvider),
                                                      ref.watch(notificationServiceProvider),
                                                      [android] { return android; });
    },
    Lifetime::autoDispose);

}  // namespace zorva
