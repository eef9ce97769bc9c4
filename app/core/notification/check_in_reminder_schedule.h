#pragma once

#include <QDateTime>
#include <QString>

namespace zorva {

// One planned check-in reminder: its local notification id and when it fires
// (in the device's zone).
struct CheckInReminderSchedule {
  int id = 0;
  QDateTime time;

  bool operator==(const CheckInReminderSchedule&) const = default;
  QString toString() const;
};

}  // namespace zorva
