/*
 * Checks the tray-backed platform, which keeps scheduled entries itself and shows each one when
 * its time comes on the clock. Set-up must succeed before any other call, since without a tray
 * each of them throws. The tests move a fake clock forward, then look at the pending list and at
 * the last balloon shown. A click on the tray icon comes back through the callback given at
 * set-up.
 */
#include "platform/os/tray_notification_platform.h"

#include <gtest/gtest.h>

#include "platform/async/microtask.h"
#include "platform/time/fake_clock.h"

namespace zorva {
namespace {

class TrayNotificationPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assertion ends set-up if there is no usable tray, so the tests don't go on to calls that
    // would throw.
    ASSERT_TRUE(platform.initialize({}, [this](const auto& r) { taps.push_back(r); }));
  }
  void advance(Milliseconds by) {
    clock.advance(by);
    // Work queued by the timers that fired must run before the test looks at the result.
    drainMicrotasks();
  }
  QDateTime at(qint64 msFromStart) const { return start.addMSecs(msFromStart); }

  QDateTime start = QDateTime::fromMSecsSinceEpoch(1'765'000'000'000, QTimeZone::utc());
  FakeClock clock{start};
  QSystemTrayIcon tray;
  // Declared after clock and tray, so it is built after them and destroyed before them; it uses
  // both.
  TrayNotificationPlatform platform{[this] { return &tray; }, clock};
  std::vector<NotificationResponse> taps;
};

TEST(TrayNotificationPlatformNoTrayTest, WithoutATraySetUpAnswersFalseAndNothingIsAccepted) {
  FakeClock clock;
  TrayNotificationPlatform platform([] { return nullptr; }, clock);
  EXPECT_FALSE(platform.initialize({}, {}));
  EXPECT_THROW(platform.show(1, "t", "b", std::nullopt), NotificationPlatformError);
  EXPECT_THROW(platform.schedule(1, "t", "b", clock.now(), std::nullopt), NotificationPlatformError);
  EXPECT_THROW(platform.cancel(1), NotificationPlatformError);
}

TEST_F(TrayNotificationPlatformTest, AnEntryThirtyDaysAheadFiresOnTheWallClockNotBefore) {
  // Needs 64 bits: thirty days are 2,592,000,000 ms, more than the 2,147,483,647 a 32-bit int can
  // hold.
  const qint64 day = 24LL * 3600 * 1000;
  platform.schedule(220270114, "Daily", "Spin", at(30 * day), R"({"source":"check_in"})");
  platform.schedule(9, "Soon", "b", at(1000), std::nullopt);
  ASSERT_EQ(platform.pendingRequests().size(), 2u);
  EXPECT_EQ(platform.pendingRequests().front().id, 9);  // earliest first
  advance(Milliseconds(1000));
  ASSERT_TRUE(platform.lastShown());
  EXPECT_EQ(platform.lastShown()->id, 9);
  // One second plus 29 days have now passed, still short of the thirty, so the later entry must
  // not have fired.
  advance(Milliseconds(29 * day));
  EXPECT_EQ(platform.lastShown()->id, 9);
  // The wall clock jumps (sleep, a time change): the next look at it fires.
  clock.setNow(at(30 * day + 5));
  // The jump alone is not enough for the entry to show. One longest wait later the platform has
  // looked at the clock again and finds the entry overdue.
  advance(TrayNotificationPlatform::longestWait);
  EXPECT_EQ(platform.lastShown()->id, 220270114);
  EXPECT_TRUE(platform.pendingRequests().empty());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(TrayNotificationPlatformTest, SchedulingAnIdReplacesItAndCancelRemovesPendingEntriesOnly) {
  platform.schedule(4, "old", "b", at(5000), std::nullopt);
  platform.schedule(4, "new", "b", at(8000), std::nullopt);
  ASSERT_EQ(platform.pendingRequests().size(), 1u);
  EXPECT_EQ(platform.pendingRequests().front().title, "new");
  platform.show(1, "shown", "b", R"({"source":"default"})");
  // Entry 1 has already been shown, so cancelling it leaves the last balloon as it is. Entry 4 is
  // still pending and goes.
  platform.cancel(1);
  platform.cancel(4);
  EXPECT_TRUE(platform.pendingRequests().empty());
  EXPECT_EQ(platform.lastShown()->title, "shown");
  // Ten seconds lie past both the replaced time of 5 s and the new one of 8 s, so neither version
  // may appear.
  advance(Milliseconds(10000));
  EXPECT_EQ(platform.lastShown()->title, "shown");
  platform.schedule(5, "a", "b", at(20000), std::nullopt);
  platform.cancelAll();
  advance(Milliseconds(20000));
  EXPECT_EQ(platform.lastShown()->title, "shown");
}

TEST_F(TrayNotificationPlatformTest, AClickReportsTheLastBalloonsPayload) {
  // No balloon has been shown yet, so there is no payload to report and the click is dropped.
  emit tray.messageClicked();
  EXPECT_TRUE(taps.empty());
  platform.show(1, "first", "b", R"({"source":"ticket","ticketId":"3"})");
  platform.show(2, "second", "b", R"({"source":"notification"})");
  emit tray.messageClicked();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].payload, QString(R"({"source":"notification"})"));
}

}  // namespace
}  // namespace zorva
