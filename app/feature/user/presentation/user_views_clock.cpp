/*
 * Supplies the system clock, as a pointer, to whoever reads the provider.
 */
#include "feature/user/presentation/user_views_clock.h"

namespace zorva {

const Provider<Clock*> userViewsClockProvider("userViewsClockProvider", [](Ref) { return &Clock::system(); });

}  // namespace zorva
