#pragma once
// The package's fonts: Manrope with CJK fallbacks, loaded from the bundled
// resources when present, else from the system.
#include <QStringList>

namespace zorva::ui {
void ensureZorvaFonts();
const QStringList& zorvaFontFamilies();
}  // namespace zorva::ui
