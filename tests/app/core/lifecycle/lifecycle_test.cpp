/*
 * Follows the application in and out of the foreground. The retry gate holds waiting work until
 * the foreground returns or the wait is cancelled; the lifecycle observer moves that gate, runs
 * the background hook and starts the refreshes on resume. Log lines captured by RecordingPrinter
 * show which path was taken. Gate and logger are shared by the whole process, so the tests that
 * change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QWidget>

#include "core/lifecycle/apk_download_retry_gate.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/secure_storage/secure_storage.h"
#include "platform/async/completer.h"
#include "run_task.h"

namespace zorva {
namespace {

// Keeps only the message texts, in order of arrival. Tests install it in the global Logger and
// remove it again with setPrinter(nullptr, ...), so later tests do not log into it.
class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

TEST(ApkDownloadRetryGateTest, WaitsForForegroundOrCancel) {
  auto& gate = ApkDownloadRetryGate::instance();
  gate.setForeground(true);
  // In the foreground the wait ends at once, although this completer never completes.
  EXPECT_TRUE(test::runTask(gate.waitUntilForeground(Completer<void>())));
  gate.setForeground(false);
  // Leaving twice must not call for two returns: the single setForeground(true) below has to
  // release the waiter.
  gate.setForeground(false);
  Completer<void> cancel;
  auto waiting = gate.waitUntilForeground(cancel);
  // Lets the task reach its wait while the gate is still closed, so that the change, and not the
  // state at the call, is what ends it.
  test::settle();
  gate.setForeground(true);
  EXPECT_TRUE(test::runTask(std::move(waiting)));
  gate.setForeground(false);
  Completer<void> cancelled;
  // Cancelled before the wait begins: the result is false straight away instead of a wait without
  // end.
  cancelled.complete();
  EXPECT_FALSE(test::runTask(gate.waitUntilForeground(cancelled)));
  gate.setForeground(true);
}

TEST(AppLifecycleObserverTest, StatesAndSignedOutResume) {
  ProviderContainer c({secureStorageProvider.overrideWithValue(
      std::static_pointer_cast<ISecureStorage>(std::make_shared<InMemorySecureStorage>()))});
  // Loads the sign-in state first. The storage is empty, so the resume below takes the signed-out
  // branch.
  test::runTask(readFuture(c, authNotifierProvider));
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  auto observer = c.read(appLifecycleObserverProvider);
  observer->onLifecycleChanged(AppLifecycleState::inactive);
  // Inactive alone already closes the gate.
  EXPECT_FALSE(ApkDownloadRetryGate::instance().isForeground());
  observer->onLifecycleChanged(AppLifecycleState::resumed);
  // The resume work runs asynchronously; its log lines are complete only after this.
  test::settle();
  EXPECT_TRUE(ApkDownloadRetryGate::instance().isForeground());
  EXPECT_EQ(printer->lines,
            (QStringList{"App lifecycle changed: inactive", "App lifecycle changed: resumed",
                         "App resumed, checking for updates...",
                         "App resumed without an authenticated user; skipping authenticated refresh."}));
  Logger::setPrinter(nullptr, LogLevel::all);
}

// Qt's desktop platforms report no hidden application state: the main
// window's hide (to the tray) and its minimising are the background step.
TEST(AppLifecycleObserverTest, HiddenOrMinimisedMainWindowRunsTheBackgroundStep) {
  int backgrounded = 0;
  AppUpdateLifecycleHooks hooks;
  hooks.onAppBackgrounded = [&backgrounded] { ++backgrounded; };
  ProviderContainer c({appUpdateLifecycleHooksProvider.overrideWithValue(hooks)});
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  // The value is not needed: reading the provider builds the observer, which then has to notice
  // the window events by itself.
  c.read(appLifecycleObserverProvider);
  ApkDownloadRetryGate::instance().setForeground(true);

  {
    // Window and dialog die at the end of this block, before the gate is reopened below, so their
    // going away cannot leave it closed for the next test.
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    EXPECT_EQ(backgrounded, 1);
    EXPECT_FALSE(ApkDownloadRetryGate::instance().isForeground());
    EXPECT_TRUE(printer->lines.contains("App lifecycle changed: hidden"));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    // The platform reports a minimise with some delay, so this waits for the second step; settling
    // afterwards gives a surplus third one the chance to show up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backgrounded == 2; }, 5000));
    test::settle();
    EXPECT_EQ(backgrounded, 2) << "a minimise is one background step";

    // A dialog or a child window going away is not the application leaving.
    window.showNormal();
    QDialog dialog(&window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.hide();
    EXPECT_EQ(backgrounded, 2);
  }
  Logger::setPrinter(nullptr, LogLevel::all);
  ApkDownloadRetryGate::instance().setForeground(true);
}

// Notes its start as soon as it is called, then waits until the test completes done, and only then
// succeeds or throws. name and done are taken by value so that they outlive the suspension; the
// list behind calls has to outlive the task.
QCoro::Task<Unit> scriptedRefresh(QStringList* calls, QString name, Completer<void> done, bool ok) {
  *calls << "start " + name;
  co_await done.wait();
  if (!ok) throw std::runtime_error(name.toStdString() + " down");
  co_return Unit{};
}

QCoro::Task<QuotaCheck> scriptedUserRefresh(QStringList* calls, Completer<void> done, bool ok) {
  // A failed refresh throws here, so no quota check is handed out. On success the check is only
  // returned; "quota" is noted when the caller runs it.
  co_await scriptedRefresh(calls, "user", done, ok);
  co_return [calls] {
    *calls << "quota";
    return false;
  };
}

QCoro::Task<> recordSync(QStringList* calls) {
  *calls << "sync";
  co_return;
}

// A signed-in resume: the three refreshes run together and are examined
// nodes, user, notifications, whatever order they end in; the node sync
// follows only a node success, the quota check only a user success.
TEST(AppLifecycleObserverTest, SignedInResumeExaminesNodesUserNotificationsInOrder) {
  struct Case {
    bool nodesOk, userOk, notificationsOk;
  };
  for (const Case k : {Case{true, true, true}, Case{false, false, false}, Case{false, true, false},
                       Case{true, false, true}}) {
    QStringList calls;
    // One completer for each refresh lets the test choose the order in which they end.
    Completer<void> nodesDone, userDone, notificationsDone;
    AppResumeRefreshes r;
    r.refreshNodes = [&, k] { return scriptedRefresh(&calls, "nodes", nodesDone, k.nodesOk); };
    r.refreshUser = [&, k] { return scriptedUserRefresh(&calls, userDone, k.userOk); };
    r.refreshNotifications = [&, k] {
      return scriptedRefresh(&calls, "notifications", notificationsDone, k.notificationsOk);
    };
    r.syncActiveNodeFromCache = [&calls] { return recordSync(&calls); };
    ProviderContainer c({secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(
                             std::make_shared<InMemorySecureStorage>())),
                         appResumeRefreshesProvider.overrideWithValue(r)});
    test::runTask(readFuture(c, authNotifierProvider));
    c.read(authNotifierProvider.notifier())->setAuthenticated();
    auto printer = std::make_shared<RecordingPrinter>();
    Logger::setPrinter(printer, LogLevel::all);
    // Called directly, because this gives a task that can be awaited after the completers are
    // done.
    auto resume = c.read(appLifecycleObserverProvider)->onAppResumed();
    test::settle();
    // All three have started though none has ended. Run one after another, they would be stuck at
    // "start nodes".
    EXPECT_EQ(calls, (QStringList{"start nodes", "start user", "start notifications"}));
    // The last to start ends first.
    notificationsDone.complete();
    userDone.complete();
    nodesDone.complete();
    test::runTask(std::move(resume));
    // For {false, true, false} the list is the three starts and then "quota", without "sync". With
    // both successful, "sync" stands before "quota" although the user refresh ended first.
    QStringList expected{"start nodes", "start user", "start notifications"};
    if (k.nodesOk) expected << "sync";
    if (k.userOk) expected << "quota";
    EXPECT_EQ(calls, expected);
    QStringList outcomes;
    for (const QString& line : printer->lines) {
      // Keeps only the outcome lines and cuts them at the first colon, which removes the error
      // text after "Failed to refresh nodes on app resume". A line without a colon stays whole.
      if (line.contains(" on app resume: ") || line.endsWith("completed successfully"))
        outcomes << line.section(':', 0, 0);
    }
    EXPECT_EQ(outcomes, (QStringList{k.nodesOk ? "Node refresh check completed successfully"
                                               : "Failed to refresh nodes on app resume",
                                     k.userOk ? "User info refresh completed successfully"
                                              : "Failed to refresh user info on app resume",
                                     k.notificationsOk ? "Notifications refresh completed successfully"
                                                       : "Failed to refresh notifications on app resume"}));
    Logger::setPrinter(nullptr, LogLevel::all);
  }
}

}  // namespace
}  // namespace zorva
