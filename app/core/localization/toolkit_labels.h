#pragma once

#include <QString>

#include "i18n/app_locale.h"

namespace zorva {

// The toolkit's own labels (refresh, back, close, dismiss) in the app's
// language, which the app's tables lack.
enum class ToolkitLabel { refresh, back, close, dismiss };
QString toolkitLabel(ToolkitLabel label, AppLocale locale);

}  // namespace zorva
