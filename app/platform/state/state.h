#pragma once

// The provider container and every provider kind.
#include "platform/state/async_providers.h"
#include "platform/state/async_value.h"
#include "platform/state/family.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/stream_notifier.h"
