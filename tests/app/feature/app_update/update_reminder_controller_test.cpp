// The update reminder against the fake backend: checks, the reconcile table,
// snooze and dismissals, and the closed package gate of this desktop build.
#include <QDir>
#include <QFile>

#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/localization/locale_settings.h"
#include "feature/app_update/data/update_download_task_service.h"
#include "feature/app_update/presentation/view/update_reminder_presentation_host.h"
#include "feature/notification/presentation/notification_tap_hooks.h"
#include "gen/translations.h"
#include "support/app_update_test.h"

namespace zorva::test {
namespace {

class UpdateReminderControllerTest : public AppUpdateTest {
 protected:
  // The language is fixed before the container is built, because later tests compare English toast
  // texts and the "/en/" part of the downloads address.
  void SetUp() override {
    AppUpdateTest::SetUp();
    LocaleSettings::instance().setLocale(AppLocale::en);
    makeContainer();
  }
  // Returns once the check has finished, so the state can be read right after it.
  void check(bool manual, std::optional<UpdateCheckOverride> o = std::nullopt) {
    runTask(controller()->check(manual, o));
  }
};

// A task left by an earlier run, for version 200, is planted before initialisation. Being up to
// date must clear it without a sheet or a toast, since this check was not asked for by the user.
TEST_F(UpdateReminderControllerTest, AFirstUpToDateStartRemovesTheTaskKeyAndCancelsTheUpdateNotification) {
  PendingUpdateTask stale;
  stale.versionCode = 200;
  stale.versionName = "2.0.0";
  stale.downloadUrl = "https://example.com/ZorvaVPN-2.0.0.apk";
  stale.fileName = "ZorvaVPN-2.0.0.apk";
  ASSERT_TRUE(prefs()->setString(kPendingApkUpdateTaskKey, stale.toJsonString()));
  answer("UP_TO_DATE");
  runTask(controller()->initialize());
  EXPECT_FALSE(prefs()->containsKey(kPendingApkUpdateTaskKey));
  // A lower bound is enough: the start and the clearing of the task may both cancel the same
  // notification.
  EXPECT_GE(std::count(notes->cancelled.begin(), notes->cancelled.end(), 9001), 1);
  EXPECT_FALSE(state().sheet);
  EXPECT_FALSE(state().toast);
  EXPECT_FALSE(state().isChecking);
  // The version asked is the build's, on the stable channel.
  const auto asked = requestsTo("/api/v1/public/app/versions");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["target"], "/api/v1/public/app/versions?versionCode=17&channel=stable");
}

TEST_F(UpdateReminderControllerTest, TheReconcileTableDecidesSheetsAndToasts) {
  // One row gives the server's status and popup, how the check was started and whether a snooze is
  // running, followed by the sheet and toast that must result.
  struct Case {
    const char* status;
    nlohmann::json popup;
    bool manual;
    bool snoozed;
    std::optional<UpdateSheetType> sheet;
    std::optional<UpdateToast> toast;
  };
  // The two SOFT_UNAUTHENTICATED rows differ just in `manual`: a running snooze silences the
  // automatic check but not the manual one. UPDATE_REQUIRED and a HARD popup both give a mandatory
  // sheet in spite of the snooze. A popup sent along with UP_TO_DATE is ignored.
  const std::vector<Case> cases{
      {"UP_TO_DATE", nullptr, true, false, std::nullopt, UpdateToast::upToDate},
      {"UP_TO_DATE", "HARD", false, false, std::nullopt, std::nullopt},
      {"UPDATE_REQUIRED", nullptr, false, true, UpdateSheetType::mandatory, std::nullopt},
      {"UPDATE_OPTIONAL", "HARD", false, true, UpdateSheetType::mandatory, std::nullopt},
      {"UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED", false, true, std::nullopt, std::nullopt},
      {"UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED", true, true, UpdateSheetType::optionalExternal, std::nullopt},
      {"UPDATE_OPTIONAL", "SOFT_AUTHENTICATED", false, false, UpdateSheetType::optionalExternal, std::nullopt},
      {"UPDATE_OPTIONAL", nullptr, false, false, std::nullopt, std::nullopt},
      {"UPDATE_OPTIONAL", nullptr, true, false, std::nullopt, UpdateToast::available},
  };
  for (const auto& c : cases) {
    // Rows must not inherit a snooze or a sheet from the row before. The container goes first, so
    // nothing of it still uses the preferences when their file is removed.
    container.reset();
    QFile::remove(dir.filePath("prefs.json"));
    makeContainer();
    if (c.snoozed) {
      // The deadline is one hour ahead of the fake clock and is stored before initialisation,
      // which is when the reminder takes up a stored deadline.
      runTask(container->read(updateDownloadTaskServiceProvider)->saveSnoozeUntil(clock.now().addSecs(3600)));
    }
    answer(c.status, c.popup);
    runTask(controller()->initialize());
    // Initialisation has already run an automatic check against the same answer and may have
    // raised the revision itself. For UPDATE_REQUIRED it is 1 here and must be 2 after the next
    // check, so only the difference is compared.
    const int revisionBefore = state().sheetRevision;
    check(c.manual);
    const auto s = state();
    const std::string label = std::string(c.status) + " " + c.popup.dump() + (c.manual ? " manual" : " auto") +
                              (c.snoozed ? " snoozed" : "");
    EXPECT_EQ(s.sheet ? std::optional(s.sheet->type) : std::nullopt, c.sheet) << label;
    // A prompt repeated with the same content still needs a new revision, otherwise whoever shows
    // the sheets could not tell that it was asked for again.
    if (c.sheet) {
      EXPECT_EQ(s.sheetRevision, revisionBefore + 1) << label;
      EXPECT_EQ(s.sheet->target, UpdateLaunchTarget::websiteDownloads) << label;
    }
    EXPECT_EQ(s.toast, c.toast) << label;
    EXPECT_FALSE(s.isChecking) << label;
  }
}

// The second check passes no override, yet both requests must ask for code 120 on the beta
// channel. The override therefore lasts beyond the check that brought it, and it also decides
// where the sheet leads.
TEST_F(UpdateReminderControllerTest, AnOverrideToTestflightAsksBetaWithItsCodeForEveryLaterCheck) {
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED");
  check(true, UpdateCheckOverride{120, DistributionChannel::iosTestflight});
  check(false);
  const auto asked = requestsTo("/api/v1/public/app/versions");
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& r : asked) EXPECT_EQ(r["target"], "/api/v1/public/app/versions?versionCode=120&channel=beta");
  ASSERT_TRUE(state().sheet);
  EXPECT_EQ(state().sheet->target, UpdateLaunchTarget::testFlight);
  // Signed out: the public path goes without a bearer token.
  EXPECT_FALSE(asked[0]["headers"].contains("Authorization"));
}

TEST_F(UpdateReminderControllerTest, ChecksFailQuietlyUnlessManualAndTwoToastsRaiseTheRevisionTwice) {
  // The answer lacks the version records and has an unknown status, so the check fails while
  // reading it, not at the connection.
  backend.postControl("/__control/app_versions", {{"answer", {{"status", "SOMETHING"}}}});
  check(false);
  EXPECT_FALSE(state().toast);
  // The background check's failure is a warning with the failure's text.
  EXPECT_EQ(logs->count("Background update check failed: ", LogLevel::warning), 1);
  // The count above matches on the prefix alone. This makes sure that a reason follows it.
  for (const auto& r : logs->records) {
    if (r.message.startsWith("Background update check failed: "))
      EXPECT_GT(r.message.size(), QString("Background update check failed: ").size())
          << r.message.toStdString();
  }
  // Both failures leave the same toast value, so the second shows only in the revision. A result
  // of 2 also proves that the background failure before them did not raise it.
  check(true);
  check(true);
  EXPECT_EQ(state().toast, UpdateToast::checkFailed);
  EXPECT_EQ(state().toastRevision, 2);
  EXPECT_FALSE(state().isChecking);
}

// Follows three prompts in one container, so the snooze set by the second is still running when
// the third is asked for.
TEST_F(UpdateReminderControllerTest, RemindLaterPostsSoftOrSnoozesTwoDaysAndSkipPostsHard) {
  signIn();
  // A soft-authenticated prompt: a SOFT dismissal, no snooze.
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED");
  check(true);
  ASSERT_TRUE(state().sheet && state().sheet->canIgnore());
  EXPECT_TRUE(runTask(controller()->remindLater()));
  auto posted = requestsTo("/api/v1/private/devices/app-version-dismissals");
  ASSERT_EQ(posted.size(), 1u);
  // The body is compared as text, which pins the order of the keys as well as their values.
  EXPECT_EQ(posted[0]["body"], R"({"dismissalType":"SOFT","versionCode":240})");
  EXPECT_EQ(posted[0]["headers"]["Authorization"], "Bearer access-0");
  EXPECT_FALSE(state().sheet);
  EXPECT_FALSE(prefs()->containsKey(kUpdatePopupSnoozeUntilKey));

  // Soft-unauthenticated: nothing posted, a deadline now + 172800 s.
  answer("UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED");
  check(true);
  ASSERT_TRUE(state().sheet);
  EXPECT_FALSE(state().sheet->canIgnore());
  EXPECT_TRUE(runTask(controller()->remindLater()));
  // The count is still 1, the SOFT dismissal from the first prompt.
  EXPECT_EQ(requestsTo("/api/v1/private/devices/app-version-dismissals").size(), 1u);
  EXPECT_EQ(prefs()->getString(kUpdatePopupSnoozeUntilKey),
            std::optional<QString>(clock.now().toUTC().addSecs(172800).toString("yyyy-MM-ddTHH:mm:ss.zzzZ")));
  // The literal checks the format independently of the expression above: 2025-12-15T12:00 plus
  // 172800 seconds is noon two days later, in UTC with milliseconds.
  EXPECT_EQ(*prefs()->getString(kUpdatePopupSnoozeUntilKey), "2025-12-17T12:00:00.000Z");
  // Within the snooze an automatic check shows nothing.
  check(false);
  EXPECT_FALSE(state().sheet);

  // Skip this version: HARD.
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED");
  // The snooze has not run out, but a manual check passes over it, so there is a sheet to skip.
  check(true);
  EXPECT_TRUE(runTask(controller()->ignoreVersion()));
  posted = requestsTo("/api/v1/private/devices/app-version-dismissals");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1]["body"], R"({"dismissalType":"HARD","versionCode":240})");
  EXPECT_FALSE(state().sheet);
}

// The deadline stored by an earlier run: a text that is no date is removed
// and puts nothing off; a date still ahead does.
TEST_F(UpdateReminderControllerTest, AStoredSnoozeTextThatIsNoDateIsRemovedAtStartAndSnoozesNothing) {
  // One hour ahead of the fake clock, in the same format the reminder writes, so that it is
  // accepted as a date.
  const QString ahead = clock.now().toUTC().addSecs(3600).toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
  struct Case {
    QString stored;
    bool kept;
    bool sheet;
  };
  for (const Case& c : {Case{"not a date", false, true}, Case{"", false, true}, Case{ahead, true, false}}) {
    SCOPED_TRACE(c.stored.toStdString());
    // A new container stands for a new run of the app. The preferences file stays, and the text of
    // the previous row is overwritten below.
    container.reset();
    makeContainer();
    // Has to be stored before `initialize()`, since that is the step that reads the deadline and
    // discards a text it cannot parse.
    ASSERT_TRUE(prefs()->setString(kUpdatePopupSnoozeUntilKey, c.stored));
    answer("UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED");
    runTask(controller()->initialize());
    check(false);
    EXPECT_EQ(prefs()->containsKey(kUpdatePopupSnoozeUntilKey), c.kept);
    EXPECT_EQ(state().sheet.has_value(), c.sheet);
  }
}

// A deadline that cannot be stored still puts the prompt off for this run.
TEST_F(UpdateReminderControllerTest, ASnoozeThatCannotBeStoredStillHoldsForTheRun) {
  answer("UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED");
  check(true);
  ASSERT_TRUE(state().sheet);
  // A folder where the preferences file was: no change reaches the disk.
  const QString file = prefs()->filePath();
  // The file may not exist yet if nothing was written so far, which is fine too. What matters is
  // that the path is free for the folder made next.
  ASSERT_TRUE(QFile::remove(file) || !QFile::exists(file));
  ASSERT_TRUE(QDir().mkpath(file));
  EXPECT_TRUE(runTask(controller()->remindLater()));
  EXPECT_FALSE(state().sheet);
  EXPECT_EQ(logs->count("Failed to persist update popup snooze deadline", LogLevel::warning), 1);
  // The key is missing from the preferences as well, so the automatic check that follows can be
  // held back only by the deadline the controller keeps in memory.
  EXPECT_FALSE(prefs()->containsKey(kUpdatePopupSnoozeUntilKey));
  check(false);
  EXPECT_FALSE(state().sheet);
}

// The server's refusal must not count as a dismissal: the calls return false and the prompt stays,
// so the user can try again.
TEST_F(UpdateReminderControllerTest, ARefusedDismissalToastsCheckFailedAndTheSheetStays) {
  signIn();
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED");
  check(true);
  // The host that shows the reminder's toasts (it starts nothing before the loop runs).
  UpdateReminderPresentationHost host(*container, nullptr);
  // One setting covers both dismissals below, the HARD one and the SOFT one.
  backend.postControl("/__control/app_versions", {{"failDismissal", 500}});
  EXPECT_FALSE(runTask(controller()->ignoreVersion()));
  EXPECT_FALSE(runTask(controller()->remindLater()));
  EXPECT_TRUE(state().sheet);
  EXPECT_EQ(state().toast, UpdateToast::checkFailed);
  // Each refusal shows its own toast.
  EXPECT_EQ(toasts, std::vector<QString>(2, "Failed to check for updates. Please try again later."));
  // A mandatory prompt can neither be put off nor skipped, and sends nothing.
  answer("UPDATE_REQUIRED");
  check(false);
  // Refused posts were recorded too, so the count is compared with its value at this point and not
  // with zero.
  const auto before = requestsTo("/api/v1/private/devices/app-version-dismissals").size();
  EXPECT_FALSE(runTask(controller()->remindLater()));
  EXPECT_FALSE(runTask(controller()->ignoreVersion()));
  EXPECT_EQ(requestsTo("/api/v1/private/devices/app-version-dismissals").size(), before);
}

// The sheet must survive the primary action, because opening a web page does not install the
// mandatory update.
TEST_F(UpdateReminderControllerTest, ThePrimaryActionOpensTheDownloadsPageOfTheLocaleOrToastsWhenItCannot) {
  answer("UPDATE_REQUIRED");
  check(false);
  runTask(controller()->handlePrimaryAction());
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_TRUE(launcher->launched[0].path().endsWith("/en/downloads")) << launcher->launched[0].toString().toStdString();
  EXPECT_TRUE(state().sheet);
  // `canLaunch` still says yes, so this covers a launch that fails after the check for it
  // succeeded.
  launcher->answer = false;
  runTask(controller()->handlePrimaryAction());
  EXPECT_EQ(state().toast, UpdateToast::openUpdatePageFailed);
}

TEST_F(UpdateReminderControllerTest, AnAndroidOverrideHereTakesThePackageRoadAndEveryPackageStepIsRefused) {
  // The address points to this machine, and the closed gate is expected to stop the transfer
  // before a connection is needed.
  const nlohmann::json apk = {{"apk", {{"url", "https://127.0.0.1:1/static/app/ZorvaVPN-2.4.0.apk"}, {"versionCode", 240}}}};
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED", apk);
  // No Wi-Fi: the task waits, stored.
  check(true, UpdateCheckOverride{230, DistributionChannel::androidOther});
  ASSERT_TRUE(state().task);
  EXPECT_EQ(state().task->phase, PendingUpdatePhase::waitingForWifi);
  EXPECT_EQ(state().toast, UpdateToast::wifiWaiting);
  // The exact text is pinned because a later run reads the task back from it. The task takes its
  // version from the answer's 240, not from the 230 of the override, and its file name from the
  // end of the address.
  const auto stored = prefs()->getString(kPendingApkUpdateTaskKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->toStdString(),
            R"({"versionCode":240,"versionName":"2.4.0","downloadUrl":"https://127.0.0.1:1/static/app/ZorvaVPN-2.4.0.apk",)"
            R"("fileName":"ZorvaVPN-2.4.0.apk","channel":"android-other","kind":"optional","phase":"waitingForWifi",)"
            R"("releaseNotes":{"en":["Faster connect","Fixes"]},"canIgnore":true,"remindAfter":null})");
  // With Wi-Fi the transfer starts and fails at once behind the closed gate.
  runTask(controller()->initialize());
  runTask(controller()->onConnectivityChanged(true));
  // The transfer runs apart from the call that started it, so the test waits up to three seconds
  // for the phase to change.
  pumpUntil([this] { return state().task && state().task->phase == PendingUpdatePhase::failed; }, 3000);
  EXPECT_EQ(state().task->phase, PendingUpdatePhase::failed);
  EXPECT_GE(logs->count("APK download is only supported on Android"), 1);
  EXPECT_FALSE(QDir(updateDir()).exists());
  // An http package is no package: an optional manual check toasts.
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED",
         {{"apk", {{"url", "http://127.0.0.1:1/static/app/ZorvaVPN-2.5.0.apk"}, {"versionCode", 250}}}}, 250);
  // No override is passed, but the Android channel given above still applies, so this check looks
  // for a package and finds none it accepts.
  check(true);
  EXPECT_EQ(state().toast, UpdateToast::openUpdatePageFailed);
}

// Calls the package service directly, without the controller, with the gate closed by the
// fixture's default.
TEST_F(UpdateReminderControllerTest, TheClosedGateAnswersItsFailureButStillRemovesNotification9001) {
  auto service = container->read(apkDownloadServiceProvider);
  const auto found = runTask(service->findReusableApk("ZorvaVPN-2.4.0.apk", "android-other", 240));
  ASSERT_TRUE(found.isError());
  EXPECT_TRUE(found.failure().toString().contains("APK download is only supported on Android"));
  // Is never cancelled, so the error can't be mistaken for a cancellation.
  CancellationSource cancel;
  // The 40 is the progress the transfer resumes from. It reappears in the log line below as "at
  // 40%", though nothing was transferred.
  const auto down = runTask(service->downloadApkForInstall("android-other", cancel.token(),
                                                           "https://127.0.0.1:1/static/app/ZorvaVPN-2.4.0.apk", 40,
                                                           {}, 240));
  ASSERT_TRUE(down.isError());
  EXPECT_EQ(logs->count("[APK_DOWNLOAD] Transfer failed at 40%: "), 1);
  runTask(service->cancelUpdateNotification());
  EXPECT_EQ(notes->cancelled.back(), 9001);
  EXPECT_FALSE(QDir(updateDir()).exists());
}

TEST_F(UpdateReminderControllerTest, ResumeAndTapsNeverThrowAndAnUpdateTapForAnotherVersionDoesNothing) {
  answer("UPDATE_OPTIONAL", nullptr);
  controller()->resumeDetached();
  // `resumeDetached` returns at once. Waiting for the request alone would be too early, as the
  // check is still running until its answer has been handled.
  pumpUntil([this] { return !requestsTo("/api/v1/public/app/versions").empty() && !state().isChecking; }, 3000);
  // The second return to the foreground checks again.
  controller()->onAppBackgrounded();
  runTask(controller()->onAppResumed());
  EXPECT_EQ(requestsTo("/api/v1/public/app/versions").size(), 2u);
  // The answer offers version 240, so a tap for 999 matches nothing and must leave the state
  // without a sheet.
  runTask(controller()->handleUpdateNotification(QString("retry_update_download"), 999));
  EXPECT_FALSE(state().sheet);
}

TEST_F(UpdateReminderControllerTest, AnUpdateTapReachesTheReminderThroughTheComposedHooks) {
  answer("UPDATE_OPTIONAL", nullptr);
  // Goes through the provider that hands out the hooks, so the test fails if the composition root
  // does not connect them to the reminder.
  const auto hooks = container->read(notificationTapHooksProvider);
  ASSERT_TRUE(hooks.handleUpdateNotification);
  // The tap awaits the one initialisation, which checks once.
  runTask(hooks.handleUpdateNotification(std::nullopt, 240));
  EXPECT_EQ(requestsTo("/api/v1/public/app/versions").size(), 1u);
  // The lifecycle hooks are bound too: leaving and coming back checks again.
  const auto lifecycle = container->read(appUpdateLifecycleHooksProvider);
  ASSERT_TRUE(lifecycle.onAppResumed && lifecycle.onAppBackgrounded);
  lifecycle.onAppBackgrounded();
  lifecycle.onAppResumed();
  // The resume hook gives nothing to await, so the second request is polled for.
  pumpUntil([this] { return requestsTo("/api/v1/public/app/versions").size() == 2; }, 3000);
  EXPECT_EQ(requestsTo("/api/v1/public/app/versions").size(), 2u);
}

// The facility refuses to cancel before it is ready; that must not end the
// one initialisation run (else no automatic check ever runs and every return
// to the foreground fails).
class RefusingNotifications : public RecordingUpdateNotifications {
 public:
  // The `co_return` after the throw is not reached, but it makes the function a coroutine. The
  // exception is therefore kept in the task and appears where the task is awaited, not at the
  // call.
  QCoro::Task<> cancelNotification(std::int64_t) override {
    throw std::runtime_error("notification facility not initialised");
    co_return;
  }
};

TEST_F(UpdateReminderControllerTest, ARefusedFirstStepIsLoggedAndInitialisationStillChecks) {
  // SetUp has already built a container around the ordinary recorder. Swapping `notes` alone would
  // not reach it, so it is dropped and built again.
  container.reset();
  notes = std::make_shared<RefusingNotifications>();
  makeContainer();
  answer("UPDATE_REQUIRED");
  runTask(controller()->initialize());
  EXPECT_EQ(requestsTo("/api/v1/public/app/versions").size(), 1u);
  ASSERT_TRUE(state().sheet);
  EXPECT_EQ(state().sheet->type, UpdateSheetType::mandatory);
  EXPECT_EQ(logs->count("Failed to remove the update notification at start", LogLevel::warning), 1);
  // Later returns to the foreground still check.
  controller()->onAppBackgrounded();
  // A failed initialisation kept for later callers would be thrown again here, which is why the
  // absence of an exception is checked apart from the request count.
  EXPECT_NO_THROW(runTask(controller()->onAppResumed()));
  EXPECT_EQ(requestsTo("/api/v1/public/app/versions").size(), 2u);
}

}  // namespace
}  // namespace zorva::test
