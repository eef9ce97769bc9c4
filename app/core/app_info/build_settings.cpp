/*
 * Exposes the build's compile-time macros as strings, with a default for each one the build does
 * not define. The macros must expand to string literals, because QStringLiteral accepts nothing
 * else.
 */
#include "core/app_info/build_settings.h"

#ifndef ZORVA_ENVIRONMENT
#define ZORVA_ENVIRONMENT "prod"
#endif
#ifndef ZORVA_CHANNEL
#define ZORVA_CHANNEL "desktop-other"
#endif
#ifndef ZORVA_BUILD_SOURCE
#define ZORVA_BUILD_SOURCE "v1.0.6+17"
#endif

namespace zorva {

QString BuildSettings::environment() { return QStringLiteral(ZORVA_ENVIRONMENT); }
QString BuildSettings::channel() { return QStringLiteral(ZORVA_CHANNEL); }
QString BuildSettings::buildSource() { return QStringLiteral(ZORVA_BUILD_SOURCE); }

}  // namespace zorva
