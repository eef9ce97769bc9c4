#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>

#include "platform/os/local_notification_platform.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// The shell's tray icon, or null while there is none.
using TrayIconLookup = std::function<QSystemTrayIcon*()>;
// The tray icon of trayIconProvider; tests put in their own.
extern const Provider<TrayIconLookup> notificationTrayIconProvider;

// Local notifications as tray balloons. A balloon carries no payload of its
// own, so a click reports the payload of the last balloon shown. The
// scheduling is ours: one timer for the nearest entry, and the wall clock
// decides what is due, since a timer alone drifts and cannot span 30 days.
class TrayNotificationPlatform : public LocalNotificationPlatform {
 public:
  // A timer never waits longer than this before it looks at the clock again.
  static constexpr Milliseconds longestWait = std::chrono::hours(1);
  static constexpr int balloonMilliseconds = 10000;

  TrayNotificationPlatform(TrayIconLookup tray, Clock& clock);
  ~TrayNotificationPlatform() override;

  bool initialize(const LocalNotificationSettings& settings, TapCallback onTap) override;
  void show(std::int64_t id, const QString& title, const QString& body,
            const std::optional<QString>& payload) override;
  void schedule(std::int64_t id, const QString& title, const QString& body, const QDateTime& when,
                const std::optional<QString>& payload) override;
  void cancel(std::int64_t id) override;
  void cancelAll() override;
  std::vector<PendingNotificationRequest> pendingRequests() const override;

  // The balloon on screen (or the last one), for a click.
  std::optional<PendingNotificationRequest> lastShown() const { return lastShown_; }

 private:
  void requireInitialised() const;
  void arm();
  void fireDue();

  TrayIconLookup trayLookup_;
  Clock& clock_;
  QPointer<QSystemTrayIcon> tray_;
  QMetaObject::Connection clicked_;
  TapCallback onTap_;
  bool initialised_ = false;
  std::map<std::int64_t, PendingNotificationRequest> pending_;
  std::optional<PendingNotificationRequest> lastShown_;
  Timer timer_;
  // Guards timer callbacks that outlive the platform.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
