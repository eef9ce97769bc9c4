// A feature source that reaches up into start-up: its header is not found.
#include "bootstrap/composition_root.h"
#include "feature/tunnel/data/singbox_service.h"

int layeringProbe() { return 0; }
