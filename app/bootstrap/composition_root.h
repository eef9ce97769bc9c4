#pragma once

#include <vector>

#include "platform/state/provider_container.h"

namespace zorva {

// The one place where the hooks that lower layers declare are bound to the
// features that fill them. Start-up puts these overrides into the container
// before anything else and then checks them with requireHooksBound.
std::vector<ProviderOverride> compositionRootOverrides();

// Reads every hook once; throws UnboundHook naming the first one that is not
// bound (an override left out, or an empty function in a hook table).
void requireHooksBound(ProviderContainer& container);

}  // namespace zorva
