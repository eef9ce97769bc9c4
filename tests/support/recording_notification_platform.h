/*
 * An in-memory notification platform that tests can inspect and make fail. A successful initialize
 * opens it; until then show, schedule, cancel and cancelAll throw and record nothing. Calls that
 * get through are logged as text, and the pending map mirrors what is still scheduled.
 */
#pragma once

#include <QStringList>
#include <map>
#include <vector>

#include "platform/os/local_notification_platform.h"

namespace zorva::test {

// Keeps every call in order ("cancel 2001", "schedule 220261215") and the
// pending entries; can refuse set-up or fail the n-th schedule.
class RecordingNotificationPlatform : public LocalNotificationPlatform {
 public:
  bool initialize(const LocalNotificationSettings& s, TapCallback onTap) override {
    ++initializeCalls;
    // Throws before anything but the counter changes, so settings, tap and initialised keep their
    // earlier values.
    if (throwOnInitialize) throw NotificationPlatformError("facility broken");
    settings = s;
    tap = std::move(onTap);
    initialised = acceptInitialize;
    return acceptInitialize;
  }
  void show(std::int64_t id, const QString& title, const QString& body,
            const std::optional<QString>& payload) override {
    require();
    calls << "show " + QString::number(id);
    shown.push_back({id, title, body, payload, {}});
  }
  void schedule(std::int64_t id, const QString& title, const QString& body, const QDateTime& when,
                const std::optional<QString>& payload) override {
    require();
    // Schedules are counted only while failScheduleAt is above 0. With 2, the first call passes,
    // the second throws before it is logged or stored, and the third passes again because the
    // counter has reached 3.
    if (failScheduleAt > 0 && ++schedules == failScheduleAt) throw NotificationPlatformError("refused");
    calls << "schedule " + QString::number(id);
    // Scheduling an id again replaces its entry, though both calls stay in the log.
    pending[id] = {id, title, body, payload, when};
  }
  void cancel(std::int64_t id) override {
    require();
    calls << "cancel " + QString::number(id);
    pending.erase(id);
  }
  void cancelAll() override {
    require();
    calls << "cancelAll";
    pending.clear();
  }
  std::vector<PendingNotificationRequest> pendingRequests() const override {
    std::vector<PendingNotificationRequest> out;
    // The map yields entries by ascending id, not in the order they were scheduled.
    for (const auto& [id, r] : pending) out.push_back(r);
    return out;
  }
  // A click on the last notification shown.
  void click() {
    if (tap && !shown.empty()) tap(NotificationResponse{shown.back().payload, std::nullopt});
  }

  void require() const {
    if (!initialised) throw NotificationPlatformError("not initialised");
  }

  bool acceptInitialize = true;
  bool throwOnInitialize = false;
  bool initialised = false;
  int initializeCalls = 0;
  int failScheduleAt = 0;
  int schedules = 0;
  LocalNotificationSettings settings;
  TapCallback tap;
  QStringList calls;
  std::vector<PendingNotificationRequest> shown;
  std::map<std::int64_t, PendingNotificationRequest> pending;
};

}  // namespace zorva::test
