#pragma once

// Providers that start-up reads but that belong to features not in this
// build yet. Each one fails with a clear "not available" error, so its
// optional start-up step reports the failure instead of pretending success.
// The owning feature replaces the definition with its own.

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "core/error/feature_not_available.h"
#include "core/error/result.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"

namespace zorva {


}  // namespace zorva
