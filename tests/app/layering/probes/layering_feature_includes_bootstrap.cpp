// A feature source that reaches up into start-up: its header is not found.
#include "feature/tunnel/data/singbox_service.h"
#include "bootstrap/absent_providers.h"

int layeringProbe() { return 0; }
