#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "platform/state/provider.h"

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
  virtual QCoro::Task<> initialize() = 0;
  virtual QCoro::Task<> scheduleAppNotifications(QString body, QString title) = 0;
  // Plans the check-in reminders anew without today, once today's check-in
  // is known; errors stay inside.
  virtual QCoro::Task<> skipTodayCheckInReminder(CheckInReminderTexts texts) = 0;
};

// Not in this build yet: reading it throws FeatureNotAvailable.
extern const Provider<std::shared_ptr<LocalNotificationService>> notificationServiceProvider;

}  // namespace zorva
