// A screen that reaches up into start-up: its header is not found.
#include "screen/page/profile_pages.h"
#include "bootstrap/composition_root.h"

int layeringProbe() { return 0; }
