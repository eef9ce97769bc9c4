#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zorva {

// What the application tells the notification centre about itself.
struct LocalNotificationSettings {
  QString appName;
  // Application user model identifier.
  QString appUserModelId;
  QString guid;
};

// A click on a shown notification.
struct NotificationResponse {
  std::optional<QString> payload;
  std::optional<QString> actionId;
  bool operator==(const NotificationResponse&) const = default;
};

// A scheduled notification that has not been shown yet.
struct PendingNotificationRequest {
  std::int64_t id = 0;
  QString title;
  QString body;
  std::optional<QString> payload;
  QDateTime when;
  bool operator==(const PendingNotificationRequest&) const = default;
};

// Refused because the facility was not initialised (or could not be).
class NotificationPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operating system's local notifications. Ids share one space: showing
// or scheduling an id replaces a pending entry of the same id. Every call but
// initialize throws NotificationPlatformError until initialize succeeded.
class LocalNotificationPlatform {
 public:
  using TapCallback = std::function<void(const NotificationResponse&)>;

  virtual ~LocalNotificationPlatform() = default;
  // False when the facility cannot show anything (no tray, say).
  virtual bool initialize(const LocalNotificationSettings& settings, TapCallback onTap) = 0;
  virtual void show(std::int64_t id, const QString& title, const QString& body,
                    const std::optional<QString>& payload) = 0;
  // `when` may lie far ahead; a time already passed shows at once.
  virtual void schedule(std::int64_t id, const QString& title, const QString& body, const QDateTime& when,
                        const std::optional<QString>& payload) = 0;
  // Removes a pending entry; a balloon already on screen stays.
  virtual void cancel(std::int64_t id) = 0;
  virtual void cancelAll() = 0;
  // Earliest first.
  virtual std::vector<PendingNotificationRequest> pendingRequests() const = 0;
};

}  // namespace zorva
