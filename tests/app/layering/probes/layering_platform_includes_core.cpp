// A platform source that reaches up into core: its header is not found.
#include "core/error/result.h"
#include "platform/time/clock.h"

int layeringProbe() { return 0; }
