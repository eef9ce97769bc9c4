// A platform source that reaches up into core: its header is not found.
#include "platform/time/clock.h"
#include "core/error/result.h"

int layeringProbe() { return 0; }
