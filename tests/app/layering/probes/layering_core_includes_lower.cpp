// A core source may use its own layer and the platform below it.
#include "core/model/enums.h"
#include "core/network/session_teardown_hooks.h"
#include "platform/time/clock.h"

int layeringProbe() { return zorva::enumValues<zorva::LogoutReason>().size() > 0 ? 0 : 1; }
