#pragma once
// The clock of the account and profile views' tap throttles and tap delays;
// tests put a fake one here.
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

extern const Provider<Clock*> userViewsClockProvider;

}  // namespace zorva
