/*
 * Shows, schedules and cancels notifications through the platform object, and plans the check-in
 * reminders. Both planning entry points lead to scheduleCheckInReminderWindow, which holds
 * planLock_ while planWindow cancels the excluded days and schedules what
 * buildCheckInReminderWindow lists. Reminder ids are computed from dates, so a day can be
 * cancelled without remembering what was planned. Methods that show or schedule first await
 * initialize when it has not yet succeeded.
 */
#include "core/notification/local_notification_service_impl.h"

#include <algorithm>

#include "core/network/network_settings.h"
#include "platform/os/tray_notification_platform.h"

namespace zorva {

LocalNotificationServiceImpl::LocalNotificationServiceImpl(
    std::shared_ptr<LocalNotificationPlatform> platform, Clock& clock, TimeZoneLookup zone)
    : platform_(std::move(platform)), clock_(clock), zoneLookup_(std::move(zone)) {}

LocalNotificationSettings LocalNotificationServiceImpl::settings() {
  return {QStringLiteral("ZorvaVPN"), QStringLiteral("com.zorvavpn.desktop"),
          QStringLiteral("6f1c2a94-3b7e-4d58-9a0c-5e2f8b71d4a3")};
}

// The lookup is asked on each call and its result is not cached here. An unset lookup is never
// called, and a name that gives an invalid zone falls back to UTC.
QTimeZone LocalNotificationServiceImpl::zone() const {
  const QString name = zoneLookup_ ? zoneLookup_() : QString();
  QTimeZone zone(name.toUtf8());
  return zone.isValid() ? zone : QTimeZone::utc();
}

// The day is the device's, not UTC's: 23:30 UTC on the 10th is already the 11th at UTC+8.
QDate LocalNotificationServiceImpl::today() const { return clock_.now().toTimeZone(zone()).date(); }

// Only success is remembered. After a false answer or an exception initialised_ stays false, so
// the next call tries again.
QCoro::Task<bool> LocalNotificationServiceImpl::initialize() {
  if (initialised_) co_return true;
  // The tap callback captures a copy of the controller instead of this, so it holds no pointer
  // into the service.
  auto taps = taps_;
  try {
    initialised_ =
        platform_->initialize(settings(), [taps](const NotificationResponse& r) mutable { taps.add(r); });
  } catch (...) {
    log_.error("init notifi failed", std::current_exception());
    co_return false;
  }
  co_return initialised_;
}

QCoro::Task<> LocalNotificationServiceImpl::showNotification(std::int64_t id, QString title, QString body,
                                                             NotificationPayload payload) {
  // Keeps the service alive while the coroutine is suspended. shared_from_this throws unless a
  // shared_ptr already owns the object, so create it with make_shared.
  const auto self = shared_from_this();
  if (!initialised_) co_await initialize();
  platform_->show(id, title, body, payload.toJsonString());
}

QCoro::Task<> LocalNotificationServiceImpl::cancelNotification(std::int64_t id) {
  platform_->cancel(id);
  co_return;
}

QCoro::Task<> LocalNotificationServiceImpl::showProgressNotification() {
  const auto self = shared_from_this();
  if (!initialised_) co_await initialize();
}

QCoro::Task<> LocalNotificationServiceImpl::scheduleAppNotifications(CheckInReminderTexts texts) {
  const auto self = shared_from_this();
  co_await scheduleCheckInReminderWindow(std::move(texts));
}

QCoro::Task<> LocalNotificationServiceImpl::skipTodayCheckInReminder(CheckInReminderTexts texts) {
  const auto self = shared_from_this();
  const QDate day = today();
  // Recorded before waiting for the lock, so a planning already queued there sees the skip too.
  // The day is also passed explicitly, which keeps it excluded if midnight passes during the wait.
  skippedDay_ = day;
  co_await scheduleCheckInReminderWindow(std::move(texts), {day});
}

QCoro::Task<> LocalNotificationServiceImpl::scheduleCheckInReminderWindow(CheckInReminderTexts texts,
                                                                          std::set<QDate> excludedDates) {
  const auto self = shared_from_this();
  // Plannings that overlapped would interleave their cancels and schedules.
  auto guard = co_await planLock_.lock();
  // Checked after the lock is taken, to catch a skip recorded meanwhile. On the next day the
  // comparison fails and the skip lapses.
  if (skippedDay_ && *skippedDay_ == today()) excludedDates.insert(*skippedDay_);
  std::exception_ptr failed;
  try {
    co_await planWindow(std::move(texts), std::move(excludedDates));
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    log_.error("schedule check-in reminder window failed", failed);
    co_return;
  }
  log_.info("schedule check-in reminder window success");
}

QCoro::Task<> LocalNotificationServiceImpl::planWindow(CheckInReminderTexts texts,
                                                       std::set<QDate> excludedDates) {
  platform_->cancel(retiredReminderId);
  for (const QDate& date : excludedDates) platform_->cancel(reminderId(date));
  if (!initialised_) co_await initialize();
  NotificationPayload checkIn;
  checkIn.source = NotificationSource::checkIn;
  const QString payload = checkIn.toJsonString();
  for (const auto& entry : buildCheckInReminderWindow(excludedDates))
    platform_->schedule(entry.id, texts.title, texts.body, entry.time, payload);
}

std::vector<CheckInReminderSchedule> LocalNotificationServiceImpl::buildCheckInReminderWindow(
    const std::set<QDate>& excludedDates) const {
  const QTimeZone local = zone();
  const QDateTime now = clock_.now().toTimeZone(local);
  std::set<std::int64_t> excluded;
  for (const QDate& d : excludedDates) excluded.insert(dateKey(d));
  // The loop looks at limit + 1 days. At most one is lost because today's hour has passed, and one
  // per excluded date, so the window still fills: with one exclusion, 33 days less 2 leave 31 for
  // 30 entries.
  const int limit = static_cast<int>(excluded.size()) + 31;
  std::vector<CheckInReminderSchedule> out;
  for (int i = 0; static_cast<int>(out.size()) < windowSize && i <= limit; ++i) {
    const QDate date = now.date().addDays(i);
    // Built from the calendar date instead of adding 24 hours, so the reminder keeps its local
    // hour across daylight saving changes.
    const QDateTime candidate(date, QTime(reminderHour, 0), local);
    // At exactly 10:00 today's reminder already counts as past, and the window starts tomorrow.
    if (candidate <= now) continue;
    if (excluded.count(dateKey(date)) > 0) continue;
    // 9 March 2031 has the key 20310309 and so the id 220310309. Ids for four-digit years stay
    // below 300000000, so the cast to int loses nothing.
    out.push_back({static_cast<int>(reminderId(date)), candidate});
  }
  return out;
}

QCoro::Task<> LocalNotificationServiceImpl::showInstantNotification(QString title, QString body,
                                                                    NotificationPayload payload) {
  const auto self = shared_from_this();
  if (!initialised_) co_await initialize();
  // Seconds since the epoch, yet never the id of the alert before: two
  // alerts in one second must not replace each other.
  const std::int64_t seconds = clock_.now().toMSecsSinceEpoch() / 1000;
  // With last id 1000, two more alerts in second 1000 get 1001 and 1002. Ids also keep rising if
  // the clock steps back.
  const std::int64_t id = std::max(seconds, lastInstantId_ + 1);
  lastInstantId_ = id;
  platform_->show(id, title, body, payload.toJsonString());
}

QCoro::Task<std::vector<PendingNotificationRequest>> LocalNotificationServiceImpl::getPendingNotifications() {
  co_return platform_->pendingRequests();
}

QCoro::Task<> LocalNotificationServiceImpl::cancelAllNotifications() {
  platform_->cancelAll();
  co_return;
}

QCoro::Task<> LocalNotificationServiceImpl::scheduleNotification(QDateTime when) {
  const auto self = shared_from_this();
  if (!initialised_) co_await initialize();
  NotificationPayload payload;
  payload.destinationRoute = QStringLiteral("/setting");
  // The fixed id is shared by all sample reminders. The text speaks of five seconds, but the time
  // is whatever the caller passes.
  platform_->schedule(testReminderId, QStringLiteral("定时通知"),
                      QStringLiteral("这是一个5秒后的定时通知，点击跳转到用户中心"), when.toTimeZone(zone()),
                      payload.toJsonString());
}

// The service stores the clock by reference, so the clock must outlive it. keepAlive matters
// because the skipped day, the last instant id and the tap stream live in the instance.
const Provider<std::shared_ptr<LocalNotificationService>> notificationServiceProvider(
    "notificationServiceProvider",
    [](Ref ref) -> std::shared_ptr<LocalNotificationService> {
      Clock* clock = ref.read(networkClockProvider);
      auto platform =
          std::make_shared<TrayNotificationPlatform>(ref.read(notificationTrayIconProvider), *clock);
      return std::make_shared<LocalNotificationServiceImpl>(std::move(platform), *clock,
                                                            ref.read(localTimeZoneProvider));
    },
    Lifetime::keepAlive);

}  // namespace zorva
