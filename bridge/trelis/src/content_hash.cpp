/*
 * Returns one fixed 32-bit constant and reads no state.
 */
#include "trelis.h"

extern "C" TRELIS_API uint32_t bridge_content_hash(void) { return 0xBEDA0254u; }
