/*
 * Yields the constant windows without inspecting the host system at run time.
 */
#include "feature/tunnel/data/leaf_runtime_platform.h"

namespace zorva {

const Provider<LeafRuntimePlatform> leafRuntimePlatformProvider("leafRuntimePlatformProvider", [](Ref) {
  return LeafRuntimePlatform::windows;
});

}  // namespace zorva
