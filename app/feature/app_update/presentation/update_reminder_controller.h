/*
 * Declares the controller that sits between the update services and the widgets that watch
 * UpdateReminderState. Callers start work through the public coroutines or the detached entry
 * points, and the outcome reaches them as a new state, whose sheet and toast revisions set a fresh
 * request apart from an old one. The private steps hand a version answer or a PendingUpdateTask
 * along by value. The flags and optionals at the end of the class last between calls but are not
 * part of the watched state.
 */
#pragma once
// Turns each version answer into nothing, a toast or an update sheet, keeps
// the snooze of the optional reminder, and drives the direct-package task
// where that road is open. Kept alive for the process.
#include <QDateTime>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/app_update/data/apk_download_service.h"
#include "feature/app_update/data/app_version_service.h"
#include "feature/app_update/data/update_download_task_service.h"
#include "feature/app_update/presentation/update_reminder_state.h"
#include "platform/async/cancellation.h"
#include "platform/async/completer.h"
#include "platform/os/url_launcher.h"
#include "platform/state/notifier.h"

namespace zorva {

class UpdateReminderController : public Notifier<UpdateReminderState>,
                                 public PresLogger<UpdateReminderController> {
 public:
  UpdateReminderState build() override;

  // One run for the process; a failed step is logged and the rest still run.
  QCoro::Task<> initialize();
  // The manual checks started from a page pass true. An override carries the version code and
  // channel picked in the channel test sheet; without one the check has only its own sources to go
  // by.
  QCoro::Task<> check(bool manual = false, std::optional<UpdateCheckOverride> override = std::nullopt);
  QCoro::Task<> onAppResumed();
  void onAppBackgrounded();
  QCoro::Task<> onConnectivityChanged(bool hasWifi);
  QCoro::Task<> installReadyApk();

  QCoro::Task<> handlePrimaryAction();
  QCoro::Task<> startMandatoryDownload();
  // The sheet awaits this answer before it closes: false leaves it open, so the user can choose
  // again.
  QCoro::Task<bool> remindLater();
  QCoro::Task<bool> ignoreVersion();
  QCoro::Task<> handleUpdateNotification(std::optional<QString> actionId, std::optional<std::int64_t> versionCode);

  // Unawaited entry points: errors are logged, never thrown.
  void resumeDetached();
  // Fits the sheet's main button, whose callback returns void and so cannot await
  // handlePrimaryAction itself.
  void primaryActionDetached();

  std::optional<QDateTime> snoozeUntil() const { return snoozeUntil_; }

 private:
  QDateTime nowUtc() const;
  bool isPopupSnoozed() const;
  void showSheet(UpdateSheetRequest request);
  void clearSheet();
  void showToast(UpdateToast toast);
  UpdateLaunchTarget targetFor(DistributionChannel channel) const;

  QCoro::Task<> runInitialization();
  // The coroutines below take their data by value, because a reference could dangle when the
  // coroutine resumes after the caller's object is gone.
  QCoro::Task<> reconcile(AppVersionsResponseDto response, DistributionChannel channel, bool manual);
  QCoro::Task<> handleMandatory(AppVersionsResponseDto response, DistributionChannel channel);
  QCoro::Task<> handleOptionalDirect(AppVersionsResponseDto response, DistributionChannel channel, bool manual);
  QCoro::Task<bool> showCachedApkForManualCheck(AppVersionsResponseDto response, DistributionChannel channel);
  // Not a coroutine, so a reference is enough here. The optional result can go straight into
  // upsertTask, which accepts an empty one.
  std::optional<PendingUpdateTask> taskFromResponse(const AppVersionsResponseDto& response,
                                                    DistributionChannel channel, PendingUpdateKind kind) const;
  QCoro::Task<std::optional<PendingUpdateTask>> upsertTask(std::optional<PendingUpdateTask> task);
  QCoro::Task<> setTask(PendingUpdateTask task);
  QCoro::Task<> clearTask(bool deleteArtifacts);
  QCoro::Task<PendingUpdateTask> restoreReadyTaskFromCache(PendingUpdateTask task);
  void showTaskSheet(const PendingUpdateTask& task);
  QCoro::Task<> startDownload(PendingUpdateTask task, bool resumeAfterBackground = false);
  QCoro::Task<> resumeAfterInstallPermission();
  QCoro::Task<> markReadyApkMissing(PendingUpdateTask task);
  QCoro::Task<> recoverStoredTask();
  QCoro::Task<> launchExternalUpdate(UpdateLaunchTarget target);
  QCoro::Task<bool> createDismissal(DismissalType type, std::int64_t versionCode);
  QCoro::Task<> waitForTransfer();

  std::shared_ptr<AppVersionService> versions() const;
  std::shared_ptr<UpdateDownloadTaskService> tasks() const;
  std::shared_ptr<ApkDownloadService> packages() const;

  // This and the two completers start empty, so test for a value before dereferencing them.
  std::optional<CancellationSource> transferCancel_;
  std::optional<Completer<void>> transferDone_;
  std::optional<Completer<void>> initialized_;
  std::optional<QDateTime> snoozeUntil_;
  // Starts false: until a report sets it, the controller counts as being without Wi-Fi.
  bool hasWifi_ = false;
  bool initialCheckDone_ = false;
  bool inForeground_ = true;
  bool optionalDownloadsAllowed_ = true;
  bool pausedForBackground_ = false;
  std::optional<UpdateCheckOverride> override_;
  Subscription connectivity_;
};

extern const NotifierProvider<UpdateReminderController> updateReminderControllerProvider;
// How the reminder opens outside pages (tests record them).
extern const Provider<std::shared_ptr<UrlLauncher>> updateUrlLauncherProvider;

// The lifecycle observer's second caller on leaving the foreground; its
// state stays none.
class ApkDownloadController : public Notifier<std::optional<int>> {
 public:
  std::optional<int> build() override { return std::nullopt; }
  void onAppBackgrounded() { (void)state(); }
  // A constant answer; the flag that follows a running transfer is
  // UpdateReminderState::isDownloading.
  bool isDownloading() const { return false; }
};
extern const NotifierProvider<ApkDownloadController> apkDownloadControllerProvider;

}  // namespace zorva
