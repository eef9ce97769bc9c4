/*
 * Defines the auto-disposed provider through which the wheel's spin-phase notifier is reached.
 */
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_controller.h"

namespace zorva {

const NotifierProvider<WheelController> wheelControllerProvider("wheelControllerProvider", Lifetime::autoDispose);

}  // namespace zorva
