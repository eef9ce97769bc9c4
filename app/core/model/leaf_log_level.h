#pragma once

#include <QString>

#include "platform/enum/enum_meta.h"

namespace zorva {

// The tunnel core's log level; each has one configuration text.
ZORVA_ENUM(LeafLogLevel, trace, debug, info, warn, error)

inline QString configValue(LeafLogLevel level) { return enumName(level); }
// warn for a text that names no level.
inline LeafLogLevel leafLogLevelFromConfigValue(const QString& text) {
  for (LeafLogLevel l : enumValues<LeafLogLevel>())
    if (configValue(l) == text) return l;
  return LeafLogLevel::warn;
}

}  // namespace zorva
