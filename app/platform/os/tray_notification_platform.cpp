/*
 * Shows notifications as balloons of the tray icon and keeps scheduled ones in a map in memory
 * until the clock reaches them. initialize has to succeed first, since the calls that show,
 * schedule, cancel or list throw without it. Each change of the map is followed by arm, which sets
 * one timer for the nearest entry; the timer leads to fireDue, which shows what is due and arms
 * again. A click is answered with the payload of the entry shown last.
 */
#include "platform/os/tray_notification_platform.h"

#include <algorithm>

#include "platform/async/microtask.h"
#include "platform/os/tray_icon.h"

namespace zorva {

// Balloons go through the shell's tray icon; the lookup keeps it alive.
const Provider<TrayIconLookup> notificationTrayIconProvider("notificationTrayIconProvider",
                                                            [](Ref ref) -> TrayIconLookup {
                                                              std::shared_ptr<TrayIcon> tray =
                                                                  ref.watch(trayIconProvider);
                                                              return [tray]() -> QSystemTrayIcon* {
                                                                return tray ? tray->systemTrayIcon() : nullptr;
                                                              };
                                                            });

TrayNotificationPlatform::TrayNotificationPlatform(TrayIconLookup tray, Clock& clock)
    : trayLookup_(std::move(tray)), clock_(clock) {}

TrayNotificationPlatform::~TrayNotificationPlatform() {
  *alive_ = false;
  QObject::disconnect(clicked_);
}

bool TrayNotificationPlatform::initialize(const LocalNotificationSettings&, TapCallback onTap) {
  QSystemTrayIcon* tray = trayLookup_ ? trayLookup_() : nullptr;
  // A failed lookup leaves everything as it was, so an earlier successful call stays in force.
  if (!tray) return false;
  // Without this a second call on the same icon would report each click twice.
  QObject::disconnect(clicked_);
  tray_ = tray;
  onTap_ = std::move(onTap);
  std::weak_ptr<bool> alive = alive_;
  clicked_ = QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray, [this, alive] {
    if (alive.expired() || !onTap_ || !lastShown_) return;
    onTap_(NotificationResponse{lastShown_->payload, std::nullopt});
  });
  initialised_ = true;
  return true;
}

// tray_ is a QPointer and turns null when the icon is deleted, so this can throw long after
// initialize succeeded.
void TrayNotificationPlatform::requireInitialised() const {
  if (!initialised_) throw NotificationPlatformError("local notifications are not initialised");
  if (!tray_) throw NotificationPlatformError("the tray icon is gone");
}

void TrayNotificationPlatform::show(std::int64_t id, const QString& title, const QString& body,
                                    const std::optional<QString>& payload) {
  requireInitialised();
  // Recorded before the balloon appears, so a click finds its payload. For a scheduled entry the
  // time here is that of showing, not the planned one.
  lastShown_ = PendingNotificationRequest{id, title, body, payload, clock_.now()};
  tray_->showMessage(title, body, QSystemTrayIcon::Information, balloonMilliseconds);
}

void TrayNotificationPlatform::schedule(std::int64_t id, const QString& title, const QString& body,
                                        const QDateTime& when, const std::optional<QString>& payload) {
  requireInitialised();
  // An id already pending is overwritten. The timer is set anew because the new time may be
  // nearer, or the old one may have been the nearest.
  pending_[id] = PendingNotificationRequest{id, title, body, payload, when};
  arm();
}

void TrayNotificationPlatform::cancel(std::int64_t id) {
  requireInitialised();
  if (pending_.erase(id) > 0) arm();
}

void TrayNotificationPlatform::cancelAll() {
  requireInitialised();
  pending_.clear();
  arm();
}

std::vector<PendingNotificationRequest> TrayNotificationPlatform::pendingRequests() const {
  requireInitialised();
  std::vector<PendingNotificationRequest> out;
  out.reserve(pending_.size());
  for (const auto& [id, request] : pending_) out.push_back(request);
  // The map yields ascending ids, and the stable sort keeps that order among equal times.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.when < b.when; });
  return out;
}

void TrayNotificationPlatform::arm() {
  timer_.cancel();
  if (pending_.empty()) return;
  QDateTime nearest = pending_.begin()->second.when;
  for (const auto& [id, request] : pending_) nearest = std::min(nearest, request.when);
  // An overdue entry waits 0 ms. One that is three hours away waits 3600000 ms, then fireDue finds
  // nothing due and arm measures the rest by the clock.
  const qint64 wait = std::clamp<qint64>(clock_.now().msecsTo(nearest), 0, longestWait.count());
  std::weak_ptr<bool> alive = alive_;
  // The firing timer is replaced by the next one, so the work runs after
  // its callback has returned.
  timer_ = clock_.startTimer(Milliseconds(wait), [this, alive] {
    scheduleMicrotask([this, alive] {
      if (!alive.expired()) fireDue();
    });
  });
}

void TrayNotificationPlatform::fireDue() {
  const QDateTime now = clock_.now();
  // Due entries leave the map before the first balloon, so the arm at the end looks only at later
  // ones.
  std::vector<PendingNotificationRequest> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.when <= now) {
      due.push_back(it->second);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.when < b.when; });
  for (const auto& request : due) {
    // The icon may go between two balloons; show would then throw and arm would not be reached.
    if (!tray_) break;
    show(request.id, request.title, request.body, request.payload);
  }
  arm();
}

}  // namespace zorva
