// A feature source that reaches up into the screens: its header is not found.
#include "screen/page/profile_pages.h"
#include "feature/tunnel/data/singbox_service.h"

int layeringProbe() { return 0; }
