#pragma once
// The clock of the account views' tap throttles; tests put a fake one here.
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

extern const Provider<Clock*> userViewsClockProvider;

}  // namespace zorva
