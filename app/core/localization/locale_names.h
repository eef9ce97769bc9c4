#pragma once

#include <QString>

#include "i18n/app_locale.h"

namespace zorva {

// The language's name in its own script, the same in every interface
// language: "简体中文", "English", "Русский", "繁体中文".
QString localeName(AppLocale locale);

}  // namespace zorva
