/*
 * Runs the reminder service against a recording platform and a fake clock, so the tests can check
 * the exact order of cancel and schedule calls without a real tray or real waiting. The fixture
 * owns the clock, the zone name, the platform and the log sink, and the service works on those
 * same objects. A typical test sets the local time, initialises the service, runs one of its tasks
 * to the end and then reads the platform's calls, pending entries or the log. Initialising comes
 * before planning, because a platform that isn't initialised refuses even the first cancel.
 */
#include "core/notification/local_notification_service_impl.h"

#include <gtest/gtest.h>

#include "core/logger/logger.h"
#include "platform/time/fake_clock.h"
#include "recording_notification_platform.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;

// Keeps each record whole, so a test can tell a success logged at info level from a failure logged
// at error level.
class ServiceLogs : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  // A record counts only when both its level and a part of its message match, so the same text at
  // another level doesn't raise the number.
  int count(const QString& needle, LogLevel level) const {
    int n = 0;
    for (const auto& r : records) n += (r.level == level && r.message.contains(needle)) ? 1 : 0;
    return n;
  }
  std::vector<LogRecord> records;
};

const QTimeZone kShanghai("Asia/Shanghai");

class LocalNotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Logger::setPrinter(logs, LogLevel::all); }
  // The printer is global to the logger, so it is taken out again here; otherwise later tests
  // would go on writing into this fixture's records.
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }

  // Now at that local time in Shanghai.
  void setLocal(int y, int m, int d, int h, int min, int s = 0) {
    clock.setNow(QDateTime(QDate(y, m, d), QTime(h, min, s), kShanghai));
  }
  std::vector<CheckInReminderSchedule> window(std::set<QDate> excluded = {}) {
    return service->buildCheckInReminderWindow(excluded);
  }
  // The filter keeps the order of the calls, so front() is the earliest scheduled entry. The
  // trailing space is part of the match.
  QStringList scheduledIds() const { return platform->calls.filter("schedule "); }

  std::shared_ptr<ServiceLogs> logs = std::make_shared<ServiceLogs>();
  FakeClock clock;
  QString zone = QStringLiteral("Asia/Shanghai");
  std::shared_ptr<test::RecordingNotificationPlatform> platform =
      std::make_shared<test::RecordingNotificationPlatform>();
  // Must stay below platform, clock and zone, because members are initialised in order of
  // declaration and this one uses all three. The lambda reads zone when it is called, so it
  // returns the member's value at that moment.
  std::shared_ptr<LocalNotificationServiceImpl> service =
      std::make_shared<LocalNotificationServiceImpl>(platform, clock, [this] { return zone; });
  const CheckInReminderTexts texts{QStringLiteral("每日签到领好礼"), QStringLiteral("连续签到福利加倍！")};
};

TEST_F(LocalNotificationServiceTest, TheWindowHoldsThirtyDaysFromTheNextTenOClockInTheDevicesZone) {
  struct Case {
    QDate date;
    QTime time;
    QDate first;
    QDate last;
  };
  // One second before ten still counts today, while ten o'clock exactly already moves on to
  // tomorrow. The last day is the first plus 29: 15 December plus 29 days is 13 January. The third
  // case starts the window across a new year.
  const std::vector<Case> cases{
      {{2026, 12, 15}, {9, 59, 59}, {2026, 12, 15}, {2027, 1, 13}},
      {{2026, 12, 15}, {10, 0, 0}, {2026, 12, 16}, {2027, 1, 14}},
      {{2026, 12, 31}, {12, 0, 0}, {2027, 1, 1}, {2027, 1, 30}},
  };
  for (const auto& c : cases) {
    clock.setNow(QDateTime(c.date, c.time, kShanghai));
    const auto entries = window();
    // Stops the test here if the window is empty, since front() and back() below need at least one
    // entry.
    ASSERT_EQ(entries.size(), 30u) << c.date.toString().toStdString();
    EXPECT_EQ(entries.front().time, QDateTime(c.first, QTime(10, 0), kShanghai));
    EXPECT_EQ(entries.back().time, QDateTime(c.last, QTime(10, 0), kShanghai));
    // The id carries the local date as digits: 2026-12-15 gives 200000000 + 20260000 + 1200 + 15 =
    // 220261215. One day therefore always maps to the same id, which lets a later call cancel that
    // day without looking it up.
    EXPECT_EQ(entries.front().id, 200000000 + c.first.year() * 10000 + c.first.month() * 100 + c.first.day());
    // Neighbouring entries are exactly one day apart, which rules out gaps, repeats and a wrong
    // order, also over the end of the year.
    for (std::size_t i = 1; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].time.date(), entries[i - 1].time.date().addDays(1));
  }
  // 01:30 UTC is 09:30 in Shanghai: today's reminder at 02:00 UTC, not 10:00 UTC.
  clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(1, 30), QTimeZone::utc()));
  EXPECT_EQ(window().front().time.toUTC(), QDateTime(QDate(2026, 12, 15), QTime(2, 0), QTimeZone::utc()));
  EXPECT_EQ(window().front().id, 220261215);
  // Excluded days outside the window change nothing.
  EXPECT_EQ(window({QDate(2025, 1, 1), QDate(2030, 1, 1)}), window());
}

TEST_F(LocalNotificationServiceTest, PlanningCancelsFirstThenSchedulesTheWindowWithTheCheckInPayload) {
  setLocal(2026, 12, 15, 9, 0);
  runTask(service->initialize());
  runTask(service->scheduleAppNotifications(texts));
  // One cancel plus thirty schedules. It is an ASSERT because front() and at(1) below need those
  // entries.
  ASSERT_EQ(platform->calls.size(), 31);
  EXPECT_EQ(platform->calls.front(), "cancel 2001");
  EXPECT_EQ(platform->calls.at(1), "schedule 220261215");
  // at() throws if the entry is missing, so this line also checks that the first reminder is
  // pending.
  const auto& first = platform->pending.at(220261215);
  EXPECT_EQ(first.title, texts.title);
  EXPECT_EQ(first.body, texts.body);
  EXPECT_EQ(first.payload, QString(R"({"source":"check_in"})"));
  EXPECT_EQ(logs->count("schedule check-in reminder window success", LogLevel::info), 1);
}

TEST_F(LocalNotificationServiceTest, SkippingTodayAtEightStaysSkippedForTheRestOfThatDay) {
  setLocal(2026, 12, 15, 8, 0);
  runTask(service->initialize());
  runTask(service->scheduleAppNotifications(texts));
  // Drops the 31 calls of the first plan, so that the positions checked below belong to the skip
  // alone.
  platform->calls.clear();
  runTask(service->skipTodayCheckInReminder(texts));
  EXPECT_EQ(platform->calls.mid(0, 2), QStringList({"cancel 2001", "cancel 220261215"}));
  EXPECT_EQ(platform->pending.count(220261215), 0u);
  EXPECT_EQ(scheduledIds().front(), "schedule 220261216");
  // The skipped day doesn't shorten the plan: the window begins on the 16th and still holds thirty
  // entries.
  EXPECT_EQ(scheduledIds().size(), 30);
  // A language change later that day plans again: today stays out.
  platform->calls.clear();
  setLocal(2026, 12, 15, 9, 30);
  // Nothing in this call names the skipped day, so the service itself has to remember it between
  // the two plans.
  runTask(service->scheduleAppNotifications(texts));
  EXPECT_EQ(platform->pending.count(220261215), 0u);
  EXPECT_EQ(scheduledIds().front(), "schedule 220261216");
  // The next morning the skip is over.
  setLocal(2026, 12, 16, 9, 0);
  // The skip belongs to 15 December only. At 09:00 on the 16th the ten o'clock reminder is still
  // ahead, so that day's entry has to be there.
  runTask(service->scheduleAppNotifications(texts));
  EXPECT_EQ(platform->pending.count(220261216), 1u);
}

TEST_F(LocalNotificationServiceTest, AFailurePartWayKeepsWhatWasScheduledAndIsLoggedOnce) {
  setLocal(2026, 12, 15, 9, 0);
  runTask(service->initialize());
  // The fifth schedule call fails, so four entries are already pending. They stay, as nothing is
  // rolled back, and the task ends without throwing.
  platform->failScheduleAt = 5;
  runTask(service->scheduleAppNotifications(texts));
  EXPECT_EQ(platform->pending.size(), 4u);
  EXPECT_EQ(logs->count("schedule check-in reminder window failed", LogLevel::error), 1);
  EXPECT_EQ(logs->count("schedule check-in reminder window success", LogLevel::info), 0);
  // Not initialised (no tray): the first cancel is refused, the failure logged.
  auto fresh = std::make_shared<test::RecordingNotificationPlatform>();
  fresh->acceptInitialize = false;
  auto other =
      std::make_shared<LocalNotificationServiceImpl>(fresh, clock, [] { return QString("Asia/Shanghai"); });
  EXPECT_FALSE(runTask(other->initialize()));
  runTask(other->scheduleAppNotifications(texts));
  // Both services log to the same printer, so this count includes the failure from the first half:
  // 1 + 1 = 2.
  EXPECT_EQ(logs->count("schedule check-in reminder window failed", LogLevel::error), 2);
}

TEST_F(LocalNotificationServiceTest, InitialiseOnceOnSuccessAndAgainAfterAFailure) {
  platform->throwOnInitialize = true;
  EXPECT_FALSE(runTask(service->initialize()));
  EXPECT_EQ(logs->count("init notifi failed", LogLevel::error), 1);
  platform->throwOnInitialize = false;
  EXPECT_TRUE(runTask(service->initialize()));
  EXPECT_TRUE(runTask(service->initialize()));
  // Three calls to the service reach the platform only twice: the one that threw and the one that
  // succeeded. The third is answered from the remembered success.
  EXPECT_EQ(platform->initializeCalls, 2);
  EXPECT_EQ(platform->settings.appName, "ZorvaVPN");
  EXPECT_FALSE(platform->settings.appUserModelId.isEmpty());
  EXPECT_FALSE(platform->settings.guid.isEmpty());
}

TEST_F(LocalNotificationServiceTest, InstantAlertsInitialiseOnDemandAndNeverShareAnId) {
  // The 400 ms matter: the expected id is the time in whole seconds, 1765800000400 / 1000 =
  // 1765800000. The clock stands still between the two alerts, so the second would get the same
  // number and has to take the next one, 1765800001.
  clock.setNow(QDateTime::fromMSecsSinceEpoch(1'765'800'000'400));
  NotificationPayload payload;
  payload.source = NotificationSource::notification;
  runTask(service->showInstantNotification("New message", "You have a new message", payload));
  runTask(service->showInstantNotification("New message", "You have a new message", payload));
  ASSERT_EQ(platform->shown.size(), 2u);
  // No test step initialises the service here; the first alert does it, and the second finds it
  // done.
  EXPECT_EQ(platform->initializeCalls, 1);
  EXPECT_EQ(platform->shown[0].id, 1'765'800'000);
  EXPECT_EQ(platform->shown[1].id, 1'765'800'001);
  EXPECT_EQ(platform->shown[0].payload, QString(R"({"source":"notification"})"));
  // Clicks reach every listener of the tap stream.
  std::vector<NotificationResponse> taps;
  auto sub =
      service->selectNotificationStream().listen([&](const NotificationResponse& r) { taps.push_back(r); });
  platform->click();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].payload, QString(R"({"source":"notification"})"));
}

TEST_F(LocalNotificationServiceTest, TheTestReminderOpensItsRouteAtTheGivenInstant) {
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'765'800'005'000, QTimeZone::utc());
  runTask(service->scheduleNotification(when));
  // The entry is stored under the service's fixed test id, so at() finds it without going through
  // the list.
  const auto& r = platform->pending.at(LocalNotificationServiceImpl::testReminderId);
  EXPECT_EQ(r.when, when);
  EXPECT_EQ(r.title, "定时通知");
  EXPECT_EQ(r.payload, QString(R"({"source":"default","destinationRoute":"/setting"})"));
  runTask(service->cancelAllNotifications());
  EXPECT_TRUE(runTask(service->getPendingNotifications()).empty());
}

}  // namespace
}  // namespace zorva
