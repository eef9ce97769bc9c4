/*
 * Decides when an app update is offered, downloaded and installed, and keeps one active task in
 * step between storage and the notifier state. A check asks the version service, and reconcile
 * turns the answer into a sheet, a toast, a cleared task or a package download. Phase changes go
 * through setTask, while startDownload runs one transfer at a time and lets others wait for its
 * end through transferDone_. Connectivity and lifecycle events cancel that transfer through
 * transferCancel_ or start it again from the stored phase. initialize loads the snooze deadline
 * and the task before the first check and recovers the task after it.
 */
#include "feature/app_update/presentation/update_reminder_controller.h"

#include "core/app_info/app_info.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/localization/locale_settings.h"
#include "core/network/network_settings.h"
#include "core/util/external_links.h"
#include "core/util/uri_utils.h"
#include "feature/app_update/data/apk_package_files.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// 172800 seconds are 48 hours, counted from the moment the user asks to be reminded later.
constexpr qint64 kSnoozeSeconds = 172800;

bool containsWifi(const LinkList& links) { return links.contains(LinkKind::wifi); }


// Both phases stand for a finished package. One that waits for install permission needs no new
// download, so it counts as ready too.
bool isReadyPhase(PendingUpdatePhase p) {
  return p == PendingUpdatePhase::ready || p == PendingUpdatePhase::awaitingInstallPermission;
}

// The phase a task falls back to when its finished package is gone. An optional task returns to
// waiting for Wi-Fi, where onConnectivityChanged picks it up; a mandatory one returns to
// downloading.
PendingUpdatePhase restartPhaseOf(const PendingUpdateTask& t) {
  return t.kind == PendingUpdateKind::optional ? PendingUpdatePhase::waitingForWifi : PendingUpdatePhase::downloading;
}

}  // namespace

UpdateReminderState UpdateReminderController::build() {
  // The listener holds a weak pointer so that the subscription does not keep the controller alive.
  std::weak_ptr<UpdateReminderController> weak = self<UpdateReminderController>();
  ref().listen(connectivityNotifierProvider,
               [weak](const std::optional<AsyncValue<LinkList>>&, const AsyncValue<LinkList>& next) {
                 auto me = weak.lock();
                 // An update without a value, such as loading or an error, leaves the last known
                 // Wi-Fi state in force.
                 if (!me || !next.hasValue()) return;
                 // The lambda captures nothing and takes the controller as a parameter. Parameters
                 // are copied into the coroutine frame and survive suspension, whereas captures
                 // would die with the lambda object.
                 auto run = [](std::shared_ptr<UpdateReminderController> c, bool wifi) -> QCoro::Task<> {
                   try {
                     co_await c->onConnectivityChanged(wifi);
                   } catch (...) {
                     c->logger().error("Update connectivity handling failed", std::current_exception());
                   }
                 };
                 startTask("update_reminder_controller: run", run(me, containsWifi(*next.valueOrNull())));
               });
  return UpdateReminderState{};
}

std::shared_ptr<AppVersionService> UpdateReminderController::versions() const {
  return ref().read(appVersionServiceProvider);
}
std::shared_ptr<UpdateDownloadTaskService> UpdateReminderController::tasks() const {
  return ref().read(updateDownloadTaskServiceProvider);
}
std::shared_ptr<ApkDownloadService> UpdateReminderController::packages() const {
  return ref().read(apkDownloadServiceProvider);
}

QDateTime UpdateReminderController::nowUtc() const { return ref().read(networkClockProvider)->now().toUTC(); }

// The comparison is strict, so the snooze is over at the exact deadline. No deadline means not
// snoozed.
bool UpdateReminderController::isPopupSnoozed() const { return snoozeUntil_ && *snoozeUntil_ > nowUtc(); }

// The revision rises with each request, so showing an identical sheet again is still a visible
// change of state. clearSheet leaves the number alone.
void UpdateReminderController::showSheet(UpdateSheetRequest request) {
  auto s = state();
  s.sheet = std::move(request);
  s.sheetRevision += 1;
  setState(std::move(s));
}

void UpdateReminderController::clearSheet() {
  auto s = state();
  s.sheet.reset();
  setState(std::move(s));
}

void UpdateReminderController::showToast(UpdateToast toast) {
  auto s = state();
  s.toast = toast;
  s.toastRevision += 1;
  setState(std::move(s));
}

UpdateLaunchTarget UpdateReminderController::targetFor(DistributionChannel channel) const {
  return UpdateReminderUtils::launchTargetFor(channel, ref().read(updateIsAndroidProvider));
}

// ---- initialisation, checks, lifecycle -------------------------------------

QCoro::Task<> UpdateReminderController::initialize() {
  const auto keep = self<UpdateReminderController>();
  if (!initialized_) {
    // Set before the first suspension, so a second caller finds it and waits for the same run
    // instead of starting another.
    initialized_.emplace();
    Completer<void> done = *initialized_;
    // Each step catches its own errors, so this one run never fails.
    auto run = [](std::shared_ptr<UpdateReminderController> c, Completer<void> finished) -> QCoro::Task<> {
      try {
        co_await c->runInitialization();
      } catch (...) {
        c->logger().error("Update reminder initialisation failed", std::current_exception());
      }
      // Completed after a caught error as well; otherwise everyone waiting in initialize would
      // hang.
      finished.complete();
    };
    startTask("update_reminder_controller: run", run(keep, done));
  }
  co_await initialized_->wait();
}

// The order matters. The snooze deadline must be known before check, which may suppress a popup
// because of it, and recovery comes last because it relies on the optionalDownloadsAllowed_ value
// that the check sets.
QCoro::Task<> UpdateReminderController::runInitialization() {
  const auto keep = self<UpdateReminderController>();
  try {
    co_await packages()->cancelUpdateNotification();
  } catch (...) {
    logger().warning("Failed to remove the update notification at start", std::current_exception());
  }
  try {
    const auto snooze = co_await tasks()->loadSnoozeUntil();
    snoozeUntil_ = snooze.isError() ? std::nullopt : snooze.value();
  } catch (...) {
    logger().warning("Failed to read the update popup snooze deadline", std::current_exception());
  }
  bool restored = false;
  try {
    const auto loaded = co_await tasks()->load();
    const auto task = loaded.isError() ? std::nullopt : loaded.value();
    if (!task) {
      logger().debug("[APK_DOWNLOAD] No persisted APK task found");
    } else {
      logger().debug(QStringLiteral("[APK_DOWNLOAD] Restored persisted task: channel=%1, versionCode=%2, phase=%3, url=%4")
                         .arg(task->channel)
                         .arg(task->versionCode)
                         .arg(enumName(task->phase), urlForLog(task->downloadUrl)));
      PendingUpdateTask normalized = *task;
      // A stored downloading phase means the process ended during a transfer, and nothing is
      // running now. An optional task therefore goes back to waitingForWifi, the phase that a
      // Wi-Fi event resumes. A mandatory one can keep its phase, since recoverStoredTask starts it
      // directly.
      if (normalized.phase == PendingUpdatePhase::downloading && normalized.kind == PendingUpdateKind::optional)
        normalized.phase = PendingUpdatePhase::waitingForWifi;
      co_await setTask(normalized);
      restored = true;
    }
  } catch (...) {
    logger().warning("Failed to restore the pending update task", std::current_exception());
  }
  try {
    const LinkList links = co_await readFuture(ref().container(), connectivityNotifierProvider);
    hasWifi_ = containsWifi(links);
  } catch (...) {
    logger().warning("Failed to read initial update connectivity: " + exceptionText(std::current_exception()));
  }
  co_await check();
  // Must be set before recoverStoredTask, because onConnectivityChanged starts nothing while it is
  // false. Setting it before the check would let a Wi-Fi event resume a task that the check is
  // about to clear.
  initialCheckDone_ = true;
  if (restored) {
    try {
      co_await recoverStoredTask();
    } catch (...) {
      logger().warning("Failed to recover the pending update task", std::current_exception());
    }
  }
}

QCoro::Task<> UpdateReminderController::check(bool manual, std::optional<UpdateCheckOverride> override) {
  const auto keep = self<UpdateReminderController>();
  // No suspension lies between this test and setting the flag below, so two calls cannot both get
  // through.
  if (state().isChecking) co_return;
  // An override is remembered: later checks that pass none, such as the one on resume, go on using
  // the last one given.
  if (!override) override = override_;
  override_ = override;
  {
    auto s = state();
    s.isChecking = true;
    setState(std::move(s));
  }
  try {
    const AppInfoEntity info = co_await readFuture(ref().container(), appInfoProvider);
    const DistributionChannel channel =
        override && override->channel ? *override->channel : readDistributionChannel();
    const std::int64_t versionCode = override ? override->versionCode : info.versionCode();
    const auto result =
        co_await versions()->getAppVersions({versionCode, UpdateReminderUtils::requestChannelFor(channel)});
    if (result.isError()) {
      if (manual) {
        showToast(UpdateToast::checkFailed);
      } else {
        // Nobody sees a background check fail: the log is its only trace.
        logger().warning("Background update check failed: " + result.failureOrNull()->toString());
      }
    } else {
      // This is awaited, so isChecking stays set through a download that the answer starts, and
      // errors from that download end in the catch below.
      co_await reconcile(result.value(), channel, manual);
    }
  } catch (...) {
    logger().error("Failed to check app update", std::current_exception());
    if (manual && mounted()) showToast(UpdateToast::checkFailed);
  }
  if (mounted()) {
    auto s = state();
    s.isChecking = false;
    setState(std::move(s));
  }
}

// Turns one server answer into actions. The status is looked at first, then the popup type, then
// the snooze, and last whether the user asked for the check. optionalDownloadsAllowed_ records the
// decision for later starts and for recovery.
QCoro::Task<> UpdateReminderController::reconcile(AppVersionsResponseDto response, DistributionChannel channel,
                                                  bool manual) {
  const UpdateLaunchTarget target = targetFor(channel);
  const auto popup = response.popup;
  switch (response.status) {
    case AppVersionStatus::upToDate:
      logger().debug("[APK_DOWNLOAD] Version check is up to date; clearing the active task but retaining channel cache");
      // Passing false keeps downloaded files in the channel cache, so the same package can be
      // reused if it is offered again.
      co_await clearTask(false);
      co_await packages()->cancelUpdateNotification();
      clearSheet();
      if (manual) showToast(UpdateToast::upToDate);
      co_return;
    case AppVersionStatus::updateRequired:
      optionalDownloadsAllowed_ = true;
      co_await handleMandatory(response, channel);
      co_return;
    case AppVersionStatus::updateOptional:
      break;
  }
  // A hard popup makes an update mandatory even though its status says optional.
  if (popup == AppVersionPopupType::hard) {
    optionalDownloadsAllowed_ = true;
    co_await handleMandatory(response, channel);
    co_return;
  }
  // The snooze silences background checks but not a manual one. It returns before
  // optionalDownloadsAllowed_ is touched, so the earlier decision stays.
  if (!manual && isPopupSnoozed()) {
    clearSheet();
    co_return;
  }
  if (popup) {
    optionalDownloadsAllowed_ = true;
    // An external target gets a sheet that carries the response and no task, because there is no
    // package to track.
    if (target != UpdateLaunchTarget::directApk)
      showSheet({UpdateSheetType::optionalExternal, target, std::nullopt, response});
    else
      co_await handleOptionalDirect(response, channel, manual);
    co_return;
  }
  // Without a popup the server does not ask for a prompt, so a background check stops here with
  // optional downloads switched off. A manual check goes on, since the user wants an answer.
  optionalDownloadsAllowed_ = false;
  if (!manual) co_return;
  if (target != UpdateLaunchTarget::directApk) {
    showToast(UpdateToast::available);
    co_return;
  }
  // A complete package in the cache is offered at once. Only when there is none are optional
  // downloads allowed and a transfer considered.
  if (co_await showCachedApkForManualCheck(response, channel)) co_return;
  optionalDownloadsAllowed_ = true;
  co_await handleOptionalDirect(response, channel, true);
}

// For a direct package this stores the task and shows the sheet but does not start a transfer. The
// download begins with the sheet's primary action, or in recoverStoredTask after a restart.
QCoro::Task<> UpdateReminderController::handleMandatory(AppVersionsResponseDto response, DistributionChannel channel) {
  const UpdateLaunchTarget target = targetFor(channel);
  if (target != UpdateLaunchTarget::directApk) {
    showSheet({UpdateSheetType::mandatory, target, std::nullopt, response});
    co_return;
  }
  const auto task = co_await upsertTask(taskFromResponse(response, channel, PendingUpdateKind::mandatory));
  // No task means that the response held no usable package. The toast appears even for a
  // background check, as a required update cannot go on without one.
  if (!task) {
    showToast(UpdateToast::openUpdatePageFailed);
    co_return;
  }
  const PendingUpdateTask restored = co_await restoreReadyTaskFromCache(*task);
  showSheet({UpdateSheetType::mandatory, UpdateLaunchTarget::directApk, restored, std::nullopt});
}

QCoro::Task<> UpdateReminderController::handleOptionalDirect(AppVersionsResponseDto response,
                                                             DistributionChannel channel, bool manual) {
  const auto task = co_await upsertTask(taskFromResponse(response, channel, PendingUpdateKind::optional));
  if (!task) {
    if (manual) showToast(UpdateToast::openUpdatePageFailed);
    co_return;
  }
  const PendingUpdateTask restored = co_await restoreReadyTaskFromCache(*task);
  // A finished package needs no network, so it is offered before Wi-Fi is considered.
  if (isReadyPhase(restored.phase)) {
    showTaskSheet(restored);
    co_return;
  }
  // A failed transfer is not repeated by a check. It stays failed until the retry action of the
  // notification starts it again.
  if (restored.phase == PendingUpdatePhase::failed) co_return;
  if (hasWifi_) {
    // The state is preferred to the local copy because it may have moved on during the cache
    // lookup; the copy serves if the task has been cleared.
    co_await startDownload(state().task.value_or(restored));
    co_return;
  }
  co_await setTask(state().task.value_or(restored).withPhase(PendingUpdatePhase::waitingForWifi));
  if (manual) showToast(UpdateToast::wifiWaiting);
}

// Returns true once a finished package is on show. On false the offered task, if there was one,
// has already become the active one, and the caller's next upsertTask finds it and keeps its
// phase.
QCoro::Task<bool> UpdateReminderController::showCachedApkForManualCheck(AppVersionsResponseDto response,
                                                                        DistributionChannel channel) {
  const auto task = co_await upsertTask(taskFromResponse(response, channel, PendingUpdateKind::optional));
  if (!task) co_return false;
  const PendingUpdateTask restored = co_await restoreReadyTaskFromCache(*task);
  if (!isReadyPhase(restored.phase)) co_return false;
  showTaskSheet(restored);
  co_return true;
}

// Returns nothing when the response has no package, an empty address or one that fromUrl rejects.
// The file name comes from that parsed address, not from a field of the response.
std::optional<PendingUpdateTask> UpdateReminderController::taskFromResponse(const AppVersionsResponseDto& response,
                                                                            DistributionChannel channel,
                                                                            PendingUpdateKind kind) const {
  const auto& apk = response.downloads.apk;
  if (!apk || apk->url.isEmpty()) return std::nullopt;
  // Only an https package with an allowed file name is a package at all.
  QString why;
  const auto info = AndroidApkDownloadInfo::fromUrl(apk->url, &why);
  if (!info) {
    logger().warning("[APK_DOWNLOAD] Ignoring the installation package: " + why + ": " + urlForLog(apk->url));
    return std::nullopt;
  }
  PendingUpdateTask t;
  t.versionCode = response.latest.versionCode;
  t.versionName = response.latest.versionName;
  t.downloadUrl = apk->url;
  t.fileName = info->fileName;
  t.channel = channelText(channel);
  t.kind = kind;
  t.phase = kind == PendingUpdateKind::optional ? PendingUpdatePhase::waitingForWifi : PendingUpdatePhase::downloading;
  t.releaseNotes = response.latest.releaseNotes;
  // Among the popup types, just this one lets the user dismiss the version.
  t.canIgnore = response.popup == AppVersionPopupType::softAuthenticated;
  return t;
}

// Makes the offered task the active one. If it matches the current task, the new details win but
// phase and remindAfter are kept: a paused task that is offered again with new release notes gets
// the notes and stays paused. Otherwise the old task is cleared, without deleting its files.
QCoro::Task<std::optional<PendingUpdateTask>> UpdateReminderController::upsertTask(std::optional<PendingUpdateTask> task) {
  if (!task) co_return std::nullopt;
  auto current = state().task;
  if (current && !current->matches(*task)) {
    logger().debug(QStringLiteral("[APK_DOWNLOAD] Switching active artifact without deleting channel caches: old=%1/%2, new=%3/%4")
                       .arg(current->channel)
                       .arg(current->versionCode)
                       .arg(task->channel)
                       .arg(task->versionCode));
    co_await clearTask(false);
    current.reset();
  }
  PendingUpdateTask result = *task;
  if (current) {
    result.phase = current->phase;
    result.remindAfter = current->remindAfter;
  }
  co_await setTask(result);
  co_return result;
}

// Saves first and publishes afterwards. A save that returns an error is just logged, so the
// running app continues with the new task although storage may still hold the old one. A save that
// throws leaves the state as it was.
QCoro::Task<> UpdateReminderController::setTask(PendingUpdateTask task) {
  const auto saved = co_await tasks()->save(task);
  if (saved.isError()) logger().warning("[APK_DOWNLOAD] Failed to persist pending APK task");
  logger().debug(QStringLiteral("[APK_DOWNLOAD] Persisted task state: channel=%1, versionCode=%2, phase=%3")
                     .arg(task.channel)
                     .arg(task.versionCode)
                     .arg(enumName(task.phase)));
  auto s = state();
  s.task = std::move(task);
  setState(std::move(s));
}

QCoro::Task<> UpdateReminderController::clearTask(bool deleteArtifacts) {
  // Copied up front, because deleting the files needs the name, channel and version after the
  // coroutine has suspended.
  const auto task = state().task;
  logger().debug(QStringLiteral("[APK_DOWNLOAD] Clearing active task: deleteArtifacts=%1, channel=%2, versionCode=%3")
                     .arg(deleteArtifacts ? "true" : "false", task ? task->channel : QStringLiteral("null"),
                          task ? QString::number(task->versionCode) : QStringLiteral("null")));
  if (task && deleteArtifacts) co_await packages()->deleteApkArtifacts(task->fileName, task->channel, task->versionCode);
  const auto cleared = co_await tasks()->clear();
  if (cleared.isError()) logger().warning("[APK_DOWNLOAD] Failed to clear pending APK task");
  auto s = state();
  s.task.reset();
  s.progress = 0;
  s.isDownloading = false;
  setState(std::move(s));
}

// Brings the phase in line with the files on disk; a failed lookup counts as not found. With a
// package, paused becomes ready, while awaitingInstallPermission is left as it is. Without one, a
// ready optional task becomes waitingForWifi and a ready mandatory one downloading. In the
// remaining case, no package and no ready phase, the task is returned unchanged.
QCoro::Task<PendingUpdateTask> UpdateReminderController::restoreReadyTaskFromCache(PendingUpdateTask task) {
  const auto found = co_await packages()->findReusableApk(task.fileName, task.channel, task.versionCode);
  if (found.isSuccess() && found.value()) {
    logger().debug(QStringLiteral("[APK_DOWNLOAD] Completed APK restored from cache: channel=%1, versionCode=%2")
                       .arg(task.channel)
                       .arg(task.versionCode));
    if (isReadyPhase(task.phase)) co_return task;
    auto ready = task.withPhase(PendingUpdatePhase::ready);
    co_await setTask(ready);
    co_return ready;
  }
  if (!isReadyPhase(task.phase)) co_return task;
  auto back = task.withPhase(restartPhaseOf(task));
  co_await setTask(back);
  co_return back;
}

void UpdateReminderController::showTaskSheet(const PendingUpdateTask& task) {
  showSheet({task.kind == PendingUpdateKind::mandatory ? UpdateSheetType::mandatory : UpdateSheetType::optionalReady,
             UpdateLaunchTarget::directApk, task, std::nullopt});
}

// Runs one transfer from start to finish and returns when its outcome has been saved. With
// resumeAfterBackground set, an optional task skips the test for Wi-Fi and
// optionalDownloadsAllowed_; a mandatory task is not subject to that test at all.
QCoro::Task<> UpdateReminderController::startDownload(PendingUpdateTask task, bool resumeAfterBackground) {
  const auto keep = self<UpdateReminderController>();
  // Both are tested because isDownloading turns false before the final phase is saved, while
  // transferDone_ lasts until the very end.
  if (transferDone_ || state().isDownloading) {
    logger().debug("[APK_DOWNLOAD] Skipping start because a transfer is active");
    co_return;
  }
  if (!resumeAfterBackground && task.kind == PendingUpdateKind::optional &&
      (!hasWifi_ || !optionalDownloadsAllowed_)) {
    logger().debug(QStringLiteral("[APK_DOWNLOAD] Deferring optional transfer: hasWifi=%1, allowed=%2")
                       .arg(hasWifi_ ? "true" : "false", optionalDownloadsAllowed_ ? "true" : "false"));
    co_return;
  }
  // These phases can follow a partial transfer, so the shown percentage carries over. A paused
  // task at 40 starts again at 40; one in the downloading phase, as after a process restart,
  // starts at 0.
  const bool keepsProgress = task.phase == PendingUpdatePhase::paused ||
                             task.phase == PendingUpdatePhase::waitingForWifi ||
                             task.phase == PendingUpdatePhase::failed;
  const int initial = keepsProgress ? state().progress : 0;
  PendingUpdateTask running = task.withPhase(PendingUpdatePhase::downloading);
  running.remindAfter.reset();
  transferCancel_.emplace();
  const CancellationSource* mine = &*transferCancel_;
  const CancellationToken token = transferCancel_->token();
  // Created before the first suspension, so a second start is refused from here on and
  // waitForTransfer has something to wait for.
  transferDone_.emplace();
  Completer<void> done = *transferDone_;
  {
    auto s = state();
    s.isDownloading = true;
    s.progress = initial;
    setState(std::move(s));
  }
  logger().debug(QStringLiteral("[APK_DOWNLOAD] Starting controller transfer: channel=%1, versionCode=%2, phase=%3, "
                                "initialProgress=%4, url=%5")
                     .arg(running.channel)
                     .arg(running.versionCode)
                     .arg(enumName(task.phase))
                     .arg(initial)
                     .arg(urlForLog(running.downloadUrl)));
  // Errors are held back so that the cleanup below runs first, then passed on to the caller.
  std::exception_ptr thrown;
  try {
    co_await setTask(running);
    std::weak_ptr<UpdateReminderController> weak = keep;
    auto onProgress = [weak](int percent) {
      auto c = weak.lock();
      // Reports that arrive after the transfer has ended are dropped, so they cannot overwrite a
      // later progress value.
      if (!c || !c->mounted() || !c->state().isDownloading) return;
      auto s = c->state();
      s.progress = percent;
      c->setState(std::move(s));
    };
    const auto result = co_await packages()->downloadApkForInstall(running.channel, token, running.downloadUrl,
                                                                   initial, onProgress, running.versionCode);
    {
      auto s = state();
      s.isDownloading = false;
      setState(std::move(s));
    }
    if (result.isError()) {
      logger().warning("[APK_DOWNLOAD] APK transfer failed");
      co_await setTask(running.withPhase(PendingUpdatePhase::failed));
    } else if (result.value().type == ApkDownloadOutcomeType::waitingForWifi) {
      co_await setTask(running.withPhase(PendingUpdatePhase::waitingForWifi));
    } else if (result.value().type == ApkDownloadOutcomeType::paused) {
      co_await setTask(running.withPhase(PendingUpdatePhase::paused));
    } else {
      logger().debug(QStringLiteral("[APK_DOWNLOAD] Transfer ready for installation: channel=%1, versionCode=%2")
                         .arg(running.channel)
                         .arg(running.versionCode));
      const auto ready = running.withPhase(PendingUpdatePhase::ready);
      // The phase is stored before the sheet appears, because the sheet's action calls
      // installReadyApk, which does nothing unless the task is in a ready phase.
      co_await setTask(ready);
      showTaskSheet(ready);
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  if (transferCancel_ && &*transferCancel_ == mine) transferCancel_.reset();
  if (mounted() && state().isDownloading) {
    auto s = state();
    s.isDownloading = false;
    setState(std::move(s));
  }
  // Reached after an error too; without it, callers of waitForTransfer would never continue.
  done.complete();
  // A start is refused while a completion exists, so this one is ours.
  transferDone_.reset();
  if (thrown) std::rethrow_exception(thrown);
}

QCoro::Task<> UpdateReminderController::waitForTransfer() {
  if (transferDone_) {
    // Waits on a copy, since startDownload resets the member while others may still be waiting.
    Completer<void> done = *transferDone_;
    co_await done.wait();
  }
}

QCoro::Task<> UpdateReminderController::installReadyApk() {
  const auto keep = self<UpdateReminderController>();
  const auto task = state().task;
  if (!task || !isReadyPhase(task->phase)) co_return;
  // The file is looked up again because it may have vanished since the phase was saved.
  const auto found = co_await packages()->findReusableApk(task->fileName, task->channel, task->versionCode);
  if (found.isError() || !found.value()) {
    co_await markReadyApkMissing(*task);
    co_return;
  }
  const auto installed = co_await packages()->installDownloadedApk(*found.value());
  if (installed.isError() || installed.value() == ApkInstallResult::failed) {
    // The phase is left alone here, so the user can try the installation again with the same
    // package.
    showToast(UpdateToast::downloadFailed);
  } else if (installed.value() == ApkInstallResult::started) {
    // Starting the installer does not prove that the update was installed. The task stays ready,
    // so the package can be offered again if the user cancels.
    co_await setTask(task->withPhase(PendingUpdatePhase::ready));
  } else {
    co_await setTask(task->withPhase(PendingUpdatePhase::awaitingInstallPermission));
  }
}

// Continues an installation that stopped for the system permission. A task in another phase is
// left alone, which lets onAppResumed call this on each resume.
QCoro::Task<> UpdateReminderController::resumeAfterInstallPermission() {
  const auto task = state().task;
  if (!task || task->phase != PendingUpdatePhase::awaitingInstallPermission) co_return;
  const auto found = co_await packages()->findReusableApk(task->fileName, task->channel, task->versionCode);
  if (found.isError() || !found.value()) {
    co_await markReadyApkMissing(*task);
    co_return;
  }
  const auto allowed = co_await packages()->canRequestPackageInstalls();
  const auto ready = task->withPhase(PendingUpdatePhase::ready);
  // Leaving the waiting phase first means that a user who comes back without granting permission
  // sees the sheet once, and the next resume does not repeat it.
  co_await setTask(ready);
  if (allowed.isSuccess() && allowed.value())
    co_await installReadyApk();
  else
    showTaskSheet(ready);
}

// Sends the task back for a new download. An optional one is passed through onConnectivityChanged
// with the known link state, so it starts at once on Wi-Fi instead of waiting for the next change.
// A mandatory one waits for the user's action or a later resume or check.
QCoro::Task<> UpdateReminderController::markReadyApkMissing(PendingUpdateTask task) {
  co_await setTask(task.withPhase(restartPhaseOf(task)));
  if (task.kind == PendingUpdateKind::optional) co_await onConnectivityChanged(hasWifi_);
}

// Picks up the task left by an earlier process, after the first check has had its say. If that
// check already started a transfer, there is nothing to recover.
QCoro::Task<> UpdateReminderController::recoverStoredTask() {
  const auto task = state().task;
  if (!task || transferDone_) co_return;
  const bool optional = task->kind == PendingUpdateKind::optional;
  if (optional && isPopupSnoozed()) co_return;
  // A task waiting for permission is handled by onAppResumed and a failed one by the
  // notification's retry, so neither is restarted here. An optional task also needs the consent of
  // the latest check.
  if (task->phase == PendingUpdatePhase::awaitingInstallPermission || task->phase == PendingUpdatePhase::failed ||
      (optional && !optionalDownloadsAllowed_))
    co_return;
  if (task->phase == PendingUpdatePhase::ready) {
    const auto found = co_await packages()->findReusableApk(task->fileName, task->channel, task->versionCode);
    if (found.isSuccess() && found.value()) {
      logger().debug(QStringLiteral("[APK_DOWNLOAD] Ready APK exists after process restart: channel=%1, versionCode=%2")
                         .arg(task->channel)
                         .arg(task->versionCode));
      showTaskSheet(*task);
    } else {
      co_await markReadyApkMissing(*task);
    }
    co_return;
  }
  if (!optional) {
    // The sheet goes first because startDownload returns only after the transfer has ended, and
    // the progress should be visible meanwhile.
    showSheet({UpdateSheetType::mandatory, UpdateLaunchTarget::directApk, *task, std::nullopt});
    co_await startDownload(*task);
    co_return;
  }
  co_await onConnectivityChanged(hasWifi_);
}

QCoro::Task<> UpdateReminderController::onConnectivityChanged(bool hasWifi) {
  const auto keep = self<UpdateReminderController>();
  // Recorded before the early returns, so later decisions see the current link even when this call
  // starts nothing.
  hasWifi_ = hasWifi;
  if (!hasWifi) {
    // Losing Wi-Fi cancels the running transfer whatever the kind of its task. startDownload then
    // saves the resulting phase, so nothing is written here.
    if (transferCancel_) {
      logger().debug("[APK_DOWNLOAD] Pausing transfer until Wi-Fi reconnects");
      transferCancel_->cancel(kApkWaitingForWifiReason);
    }
    co_return;
  }
  // Before the first check it is not yet known whether the task is still wanted. In the background
  // a start is left to onAppResumed.
  if (!initialCheckDone_ || !inForeground_) co_return;
  // After a short loss of Wi-Fi the cancelled transfer may still be saving its phase. Reading the
  // task before it ends would show downloading, and nothing would be resumed.
  co_await waitForTransfer();
  const auto task = state().task;
  if (!task) co_return;
  if (task->phase == PendingUpdatePhase::waitingForWifi) {
    logger().debug("[APK_DOWNLOAD] Wi-Fi reconnected; resuming transfer");
    co_await startDownload(*task, true);
  } else if (task->phase == PendingUpdatePhase::paused) {
    co_await startDownload(task->withPhase(PendingUpdatePhase::waitingForWifi));
  }
}

// Waits for the paused transfer to settle, finishes a pending installation, then either resumes
// the download or checks for updates.
QCoro::Task<> UpdateReminderController::onAppResumed() {
  const auto keep = self<UpdateReminderController>();
  inForeground_ = true;
  // Read before initialize, which sets it. On the first resume the initialisation already includes
  // a check, so a second one at the end would be redundant.
  const bool startedBefore = initialized_.has_value();
  co_await waitForTransfer();
  co_await initialize();
  // The app may have gone to the background during the waits above, and nothing should then be
  // installed or downloaded from here.
  if (!inForeground_) {
    logger().debug("[APK_DOWNLOAD] Skipping stale foreground callback");
    co_return;
  }
  co_await resumeAfterInstallPermission();
  if (!inForeground_) {
    logger().debug("[APK_DOWNLOAD] Skipping stale foreground callback");
    co_return;
  }
  bool resumed = false;
  const auto task = state().task;
  // The waitingForWifi case covers a link that came back while the app was in the background, when
  // onConnectivityChanged starts nothing.
  if (pausedForBackground_ || (task && task->phase == PendingUpdatePhase::paused) ||
      (task && task->phase == PendingUpdatePhase::waitingForWifi && hasWifi_)) {
    // Cleared even if no transfer follows, so an old pause does not affect the next resume.
    pausedForBackground_ = false;
    if (task && !transferDone_ && !isReadyPhase(task->phase)) {
      logger().debug("[APK_DOWNLOAD] Resuming background-paused transfer: " + urlForLog(task->downloadUrl));
      resumed = true;
      co_await startDownload(*task, true);
    }
  }
  // Skipped after a resumed download, because that call has just waited for a whole transfer.
  if (startedBefore && !resumed) co_await check();
}

// Only requests the pause and returns at once. The transfer saves its own phase when it ends,
// which is why onAppResumed waits for it.
void UpdateReminderController::onAppBackgrounded() {
  inForeground_ = false;
  if (transferCancel_) {
    logger().debug("[APK_DOWNLOAD] Pausing transfer because the app left the foreground");
    pausedForBackground_ = true;
    transferCancel_->cancel(kApkBackgroundPauseReason);
  }
}

// ---- user actions ------------------------------------------------------------

QCoro::Task<> UpdateReminderController::handlePrimaryAction() {
  const auto keep = self<UpdateReminderController>();
  // The sheet, not the task, decides what the button does, so the action fits what the user sees.
  const auto sheet = state().sheet;
  if (!sheet) co_return;
  if (sheet->target != UpdateLaunchTarget::directApk) {
    co_await launchExternalUpdate(sheet->target);
  } else if (sheet->type == UpdateSheetType::mandatory) {
    co_await startMandatoryDownload();
  } else {
    co_await installReadyApk();
  }
}

QCoro::Task<> UpdateReminderController::startMandatoryDownload() {
  const auto task = state().task;
  if (!task || task->kind != PendingUpdateKind::mandatory) co_return;
  // A mandatory update has the same sheet type before and after the download, so the phase tells
  // whether a tap installs or downloads.
  if (task->phase == PendingUpdatePhase::ready)
    co_await installReadyApk();
  else
    co_await startDownload(*task);
}

QCoro::Task<> UpdateReminderController::launchExternalUpdate(UpdateLaunchTarget target) {
  const auto keep = self<UpdateReminderController>();
  const ExternalLinks links;
  std::optional<QUrl> url;
  switch (target) {
    case UpdateLaunchTarget::appStore:
      url = links.appStore();
      break;
    case UpdateLaunchTarget::testFlight:
      url = links.testFlight();
      break;
    case UpdateLaunchTarget::websiteDownloads:
      url = links.downloads(LocaleSettings::instance().currentLocale());
      break;
    case UpdateLaunchTarget::directApk:
      // A direct package has no page to open; the address stays empty and the call ends with the
      // failure toast.
      break;
  }
  bool opened = false;
  if (url) opened = co_await UriUtils::tryLaunch(*url, ref().read(updateUrlLauncherProvider));
  if (!opened && mounted()) showToast(UpdateToast::openUpdatePageFailed);
}

// Reports a failure to the user itself. Callers stop on false, leaving the sheet and the task in
// place.
QCoro::Task<bool> UpdateReminderController::createDismissal(DismissalType type, std::int64_t versionCode) {
  const auto result = co_await versions()->createAppVersionDismissal({type, versionCode});
  if (result.isError()) {
    showToast(UpdateToast::checkFailed);
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> UpdateReminderController::ignoreVersion() {
  const auto keep = self<UpdateReminderController>();
  const auto task = state().task;
  // An external update has no task, so the version comes from the response carried by its sheet.
  // Mandatory updates are refused on both paths.
  if (!task) {
    const auto sheet = state().sheet;
    if (!sheet || sheet->type == UpdateSheetType::mandatory || !sheet->response) co_return false;
    const bool ok = co_await createDismissal(DismissalType::hard, sheet->response->latest.versionCode);
    if (ok) clearSheet();
    co_return ok;
  }
  if (task->kind != PendingUpdateKind::optional) co_return false;
  if (!co_await createDismissal(DismissalType::hard, task->versionCode)) co_return false;
  // The dismissal has been accepted at this point, so the package is deleted along with the task.
  // Doing this earlier would lose the download if the request failed.
  co_await clearTask(true);
  clearSheet();
  co_return true;
}

QCoro::Task<bool> UpdateReminderController::remindLater() {
  const auto keep = self<UpdateReminderController>();
  const auto sheet = state().sheet;
  if (!sheet || sheet->type == UpdateSheetType::mandatory) co_return false;
  // A version that can be ignored is postponed through a soft dismissal at the version service.
  // Otherwise the reminder is silenced on this device: asked on Monday at 10:00 UTC, it stays
  // quiet until Wednesday at 10:00 UTC.
  if (sheet->canIgnore()) {
    std::optional<std::int64_t> code;
    if (sheet->task)
      code = sheet->task->versionCode;
    else if (sheet->response)
      code = sheet->response->latest.versionCode;
    if (!code) co_return false;
    if (!co_await createDismissal(DismissalType::soft, *code)) co_return false;
  } else {
    const QDateTime until = nowUtc().addSecs(kSnoozeSeconds);
    const auto saved = co_await tasks()->saveSnoozeUntil(until);
    if (saved.isError()) logger().warning("Failed to persist update popup snooze deadline");
    // Set even if saving returned an error, so the snooze holds at least until the process ends.
    snoozeUntil_ = until;
  }
  try {
    co_await packages()->cancelUpdateNotification();
  } catch (...) {
    // A notification that cannot be removed must not keep the sheet open, so the error stops here.
    logger().warning("Failed to remove the update notification", std::current_exception());
  }
  clearSheet();
  co_return true;
}

QCoro::Task<> UpdateReminderController::handleUpdateNotification(std::optional<QString> actionId,
                                                                 std::optional<std::int64_t> versionCode) {
  const auto keep = self<UpdateReminderController>();
  // A tap can launch the app, and the stored task is not available until initialisation has
  // restored it.
  co_await initialize();
  const auto task = state().task;
  if (!task) co_return;
  // A notification for another version is out of date and is ignored. One without a version is
  // taken to mean the current task.
  if (versionCode && *versionCode != task->versionCode) co_return;
  if (actionId == QStringLiteral("retry_update_download")) {
    if (task->phase == PendingUpdatePhase::failed) {
      logger().debug("[APK_DOWNLOAD] Retrying failed transfer from notification");
      // The user asked for this transfer, so the flag lets an optional task start here without the
      // Wi-Fi test.
      co_await startDownload(*task, true);
    }
    co_return;
  }
  if (task->kind == PendingUpdateKind::optional && isPopupSnoozed()) co_return;
  // A task that is not ready yet gets no sheet from a tap, nor does an optional one that the
  // latest check did not allow.
  if (isReadyPhase(task->phase) && (task->kind == PendingUpdateKind::mandatory || optionalDownloadsAllowed_))
    showTaskSheet(*task);
}

// For callers that cannot await. Errors are caught inside because nobody would receive them, and
// the shared pointer keeps the controller alive until the work ends.
void UpdateReminderController::resumeDetached() {
  auto run = [](std::shared_ptr<UpdateReminderController> c) -> QCoro::Task<> {
    try {
      co_await c->onAppResumed();
    } catch (...) {
      c->logger().error("Update reminder resume failed", std::current_exception());
    }
  };
  startTask("update_reminder_controller: run", run(self<UpdateReminderController>()));
}

void UpdateReminderController::primaryActionDetached() {
  auto run = [](std::shared_ptr<UpdateReminderController> c) -> QCoro::Task<> {
    try {
      co_await c->handlePrimaryAction();
    } catch (...) {
      c->logger().error("Update primary action failed", std::current_exception());
    }
  };
  startTask("update_reminder_controller: run", run(self<UpdateReminderController>()));
}

const NotifierProvider<UpdateReminderController> updateReminderControllerProvider("updateReminderControllerProvider");

// Reached through a provider, so the launcher can be replaced without changing
// launchExternalUpdate.
const Provider<std::shared_ptr<UrlLauncher>> updateUrlLauncherProvider("updateUrlLauncherProvider",
                                                                       [](Ref) { return platformUrlLauncher(); });

const NotifierProvider<ApkDownloadController> apkDownloadControllerProvider("apkDownloadControllerProvider",
                                                                            Lifetime::autoDispose);

}  // namespace zorva
