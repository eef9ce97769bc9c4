#pragma once

#include <QString>

#include "platform/enum/enum_meta.h"
#include "platform/state/provider.h"

namespace zorva {

ZORVA_ENUM(Environment, prod, prodMock, dev)

// "prod" and "prodmock" in any letter case; everything else is dev.
Environment environmentFromString(const QString& text);
inline QString displayName(Environment e) { return enumName(e); }

// Start-up overrides it with the build's environment.
extern const Provider<Environment> environmentProvider;

}  // namespace zorva
