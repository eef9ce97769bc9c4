#pragma once

#include "core/logger/logger.h"
#include "platform/state/provider_container.h"

namespace zorva {

class Translations;

// Starts skipping today's check-in reminder with the current locale's texts,
// without waiting; a failure (also a missing notification service) is only
// logged on the given logger.
void startSkippingTodayCheckInReminder(ProviderContainer& container, const Translations& t,
                                       const Logger& log);

}  // namespace zorva
