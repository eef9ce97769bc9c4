/*
 * Fetches the notification service and the texts at once, then leaves the slow call to a detached
 * task. A failure at either stage becomes a warning, so callers need no error handling of their
 * own.
 */
#include "feature/lucky_wheel/presentation/controller/check_in_reminder_skip.h"

#include "core/notification/local_notification_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// The service is shared and the texts are held by value, so both last as long as the task. The
// logger is a bare pointer and must outlive it.
QCoro::Task<> skipReminder(std::shared_ptr<LocalNotificationService> service, CheckInReminderTexts texts,
                           const Logger* log) {
  std::exception_ptr error;
  try {
    co_await service->skipTodayCheckInReminder(std::move(texts));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) log->warning("Skipping today's check-in reminder failed: ", error);
}

}  // namespace

void startSkippingTodayCheckInReminder(ProviderContainer& container, const Translations& t,
                                       const Logger& log) {
  const auto& texts = t.pages().luckyWheel().checkInNotification();
  std::shared_ptr<LocalNotificationService> service;
  // This lookup runs inside the caller, so its failure can still go to the caller's logger.
  try {
    service = container.read(notificationServiceProvider);
  } catch (...) {
    log.warning("Skipping today's check-in reminder failed: ", std::current_exception());
    return;
  }
  // The logger belongs to a controller that may go before the call ends.
  static const Logger reminderLog(QStringLiteral("CheckInReminder"));
  startTask(
      "check_in_reminder_skip: skipReminder",
      skipReminder(std::move(service), CheckInReminderTexts{texts.title(), texts.body()}, &reminderLog));
}

}  // namespace zorva
