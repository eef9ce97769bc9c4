// A feature source that reaches up into the screens: its header is not found.
#include "feature/tunnel/data/singbox_service.h"
#include "screen/page/profile_pages.h"

int layeringProbe() { return 0; }
