#pragma once

#include <QTimeZone>
#include <memory>
#include <optional>
#include <set>

#include "core/logger/logger.h"
#include "core/notification/local_notification_service.h"
#include "platform/async/async_mutex.h"
#include "platform/os/time_zone.h"
#include "platform/time/clock.h"

namespace zorva {

// Local notifications on the desktop platform, with the daily check-in
// reminders: a rolling window of 30 one-shot reminders at 10:00 in the
// device's zone, planned anew at start, on a language change and after a
// check-in. One instance serves the process.
class LocalNotificationServiceImpl : public LocalNotificationService,
                                     public std::enable_shared_from_this<LocalNotificationServiceImpl> {
 public:
  static constexpr std::int64_t reminderIdBase = 200000000;
  // Cancelled by every planning; nothing schedules it any more.
  static constexpr std::int64_t retiredReminderId = 2001;
  static constexpr std::int64_t testReminderId = 4;
  static constexpr int windowSize = 30;
  static constexpr int reminderHour = 10;

  LocalNotificationServiceImpl(std::shared_ptr<LocalNotificationPlatform> platform, Clock& clock,
                               TimeZoneLookup zone);

  QCoro::Task<bool> initialize() override;
  QCoro::Task<> showNotification(std::int64_t id, QString title, QString body,
                                 NotificationPayload payload) override;
  QCoro::Task<> cancelNotification(std::int64_t id) override;
  // Only makes sure the service is set up: the desktop shows no progress.
  QCoro::Task<> showProgressNotification();
  QCoro::Task<> scheduleAppNotifications(CheckInReminderTexts texts) override;
  QCoro::Task<> skipTodayCheckInReminder(CheckInReminderTexts texts) override;
  QCoro::Task<> showInstantNotification(QString title, QString body, NotificationPayload payload) override;
  QCoro::Task<std::vector<PendingNotificationRequest>> getPendingNotifications() override;
  QCoro::Task<> cancelAllNotifications() override;
  Stream<NotificationResponse> selectNotificationStream() override { return taps_.stream(); }

  // Cancels the reminders of the excluded dates and plans the window; one
  // planning at a time, and a day skipped today stays skipped in every
  // planning of that day. Never fails: a failure is logged once.
  QCoro::Task<> scheduleCheckInReminderWindow(CheckInReminderTexts texts, std::set<QDate> excludedDates = {});
  // Earliest first; at most 30 entries on consecutive non-excluded days.
  std::vector<CheckInReminderSchedule> buildCheckInReminderWindow(const std::set<QDate>& excludedDates) const;
  // The developer page's sample reminder (id 4) at `when`.
  QCoro::Task<> scheduleNotification(QDateTime when);
  bool areNotificationsEnabled() const { return true; }
  bool isInitialised() const { return initialised_; }

  // The device's zone; UTC when its name is unknown.
  QTimeZone zone() const;
  static std::int64_t dateKey(QDate date) { return date.year() * 10000 + date.month() * 100 + date.day(); }
  static std::int64_t reminderId(QDate date) { return reminderIdBase + dateKey(date); }
  static LocalNotificationSettings settings();

 private:
  QCoro::Task<> planWindow(CheckInReminderTexts texts, std::set<QDate> excludedDates);
  QDate today() const;

  const Logger log_{QStringLiteral("NotificationService")};
  std::shared_ptr<LocalNotificationPlatform> platform_;
  Clock& clock_;
  TimeZoneLookup zoneLookup_;
  bool initialised_ = false;
  StreamController<NotificationResponse> taps_{StreamKind::broadcast};
  AsyncMutex planLock_;
  std::optional<QDate> skippedDay_;
  std::int64_t lastInstantId_ = 0;
};

}  // namespace zorva
