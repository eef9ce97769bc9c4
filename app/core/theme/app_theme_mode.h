#pragma once
#include "platform/enum/enum_meta.h"

namespace zorva {

// Stored by name under "theme_mode". Every mode shows the one light theme.
ZORVA_ENUM(AppThemeMode, system, light, dark)

enum class PlatformBrightness { light, dark };

}  // namespace zorva
