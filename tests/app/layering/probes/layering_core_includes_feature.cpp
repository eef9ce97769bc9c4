// A core source that reaches up into a feature: its header is not found.
#include "feature/tunnel/data/singbox_service.h"
#include "core/network/session_teardown_hooks.h"

int layeringProbe() { return 0; }
