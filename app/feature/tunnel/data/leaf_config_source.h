#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

// Writes the configuration text of the active server for a start or reload.
// `useCache` false fetches the server past the node cache; the fallback
// drops the Windows-specific asset section.
using LeafConfigSource =
    std::function<QCoro::Task<QString>(Ref ref, bool useCache, bool windowsServiceFallback)>;

extern const Provider<LeafConfigSource> leafConfigSourceProvider;

}  // namespace zorva
