#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/notification/check_in_reminder_schedule.h"
#include "core/notification/notification_payload.h"
#include "platform/os/local_notification_platform.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// Title and body of the daily check-in reminder, in the current locale.
struct CheckInReminderTexts {
  QString title;
  QString body;
  bool operator==(const CheckInReminderTexts&) const = default;
};

// The desktop's local notifications (tray messages), not the server's
// notification service of the same provider name.
class LocalNotificationService {
 public:
  virtual ~LocalNotificationService() = default;
  // True once the platform accepted the set-up; never throws.
  virtual QCoro::Task<bool> initialize() = 0;
  virtual QCoro::Task<> showNotification(std::int64_t id, QString title, QString body,
                                         NotificationPayload payload) = 0;
  virtual QCoro::Task<> cancelNotification(std::int64_t id) = 0;
  // Plans the check-in reminders (no day left out); errors stay inside.
  virtual QCoro::Task<> scheduleAppNotifications(CheckInReminderTexts texts) = 0;
  // Plans the check-in reminders anew without today, once today's check-in
  // is known; errors stay inside.
  virtual QCoro::Task<> skipTodayCheckInReminder(CheckInReminderTexts texts) = 0;
  // Shown at once under an id of its own.
  virtual QCoro::Task<> showInstantNotification(QString title, QString body, NotificationPayload payload) = 0;
  virtual QCoro::Task<std::vector<PendingNotificationRequest>> getPendingNotifications() = 0;
  virtual QCoro::Task<> cancelAllNotifications() = 0;
  // Clicks on shown notifications, for as long as the process runs.
  virtual Stream<NotificationResponse> selectNotificationStream() = 0;
};

extern const Provider<std::shared_ptr<LocalNotificationService>> notificationServiceProvider;

}  // namespace zorva
