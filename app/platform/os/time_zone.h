#pragma once

#include <QString>
#include <functional>

#include "platform/state/provider.h"

namespace zorva {

// The device's time-zone identifier ("Asia/Shanghai"); tests override it.
using TimeZoneLookup = std::function<QString()>;
extern const Provider<TimeZoneLookup> localTimeZoneProvider;

}  // namespace zorva
