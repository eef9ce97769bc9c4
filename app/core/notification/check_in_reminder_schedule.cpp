/*
 * Renders a planned reminder's id and ISO-formatted time as one line of text.
 */
#include "core/notification/check_in_reminder_schedule.h"

#include "core/data/json_fields.h"

namespace zorva {

QString CheckInReminderSchedule::toString() const {
  return "CheckInReminderSchedule(id: " + QString::number(id) + ", time: " + json::isoString(time) + ")";
}

}  // namespace zorva
