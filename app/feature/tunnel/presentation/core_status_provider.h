#pragma once

#include "feature/tunnel/data/core_status.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The tunnel status for views and start-up: loading until the facade's first
// connection attempt has ended. Every `connected` plays a heavy haptic tap.
extern const StreamProvider<CoreStatus> coreStatusProvider;

}  // namespace zorva
