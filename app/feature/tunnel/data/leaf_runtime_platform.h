#pragma once

#include "platform/state/provider.h"

namespace zorva {

// The kind of installation the tunnel core runs in. On windows and linux the
// desktop tunnel service brings its own rulesets and logs to its console;
// every other value installs smart-mode rulesets beside the core's assets.
enum class LeafRuntimePlatform { windows = 0, linux = 1, macos = 2, android = 3 };

// This build always runs the core in the Windows service.
extern const Provider<LeafRuntimePlatform> leafRuntimePlatformProvider;

}  // namespace zorva
