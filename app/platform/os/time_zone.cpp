/*
 * Provides a function instead of a fixed string, so Qt is asked for the zone at each call.
 */
#include "platform/os/time_zone.h"

#include <QTimeZone>

namespace zorva {

const Provider<TimeZoneLookup> localTimeZoneProvider("localTimeZoneProvider", [](Ref) -> TimeZoneLookup {
  return [] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); };
});

}  // namespace zorva
