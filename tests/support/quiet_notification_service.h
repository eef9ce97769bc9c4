/*
 * Stands in for the notification service with coroutines that finish at once: set-up reports true,
 * the pending list is empty and the other calls do nothing. The one live path is the controller,
 * whose stream selectNotificationStream hands out, so a response a test adds there reaches the
 * code listening for clicks.
 */
#pragma once
// A local notification service that shows nothing; tests override the calls
// they record. Clicks come from `taps`.
#include "core/notification/local_notification_service.h"
#include "platform/stream/stream.h"

namespace zorva::test {

class QuietNotificationService : public LocalNotificationService {
 public:
  QCoro::Task<bool> initialize() override { co_return true; }
  QCoro::Task<> showNotification(std::int64_t, QString, QString, NotificationPayload) override { co_return; }
  QCoro::Task<> cancelNotification(std::int64_t) override { co_return; }
  QCoro::Task<> scheduleAppNotifications(CheckInReminderTexts) override { co_return; }
  QCoro::Task<> skipTodayCheckInReminder(CheckInReminderTexts) override { co_return; }
  QCoro::Task<> showInstantNotification(QString, QString, NotificationPayload) override { co_return; }
  QCoro::Task<std::vector<PendingNotificationRequest>> getPendingNotifications() override { co_return {}; }
  QCoro::Task<> cancelAllNotifications() override { co_return; }
  Stream<NotificationResponse> selectNotificationStream() override { return taps.stream(); }
  StreamController<NotificationResponse> taps;
};

}  // namespace zorva::test
