// A core source that reaches up into the reusable views: its header is not found.
#include "component/refresh/refresh_scroll_view.h"
#include "core/network/session_teardown_hooks.h"

int layeringProbe() { return 0; }
