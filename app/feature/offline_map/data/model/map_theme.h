#pragma once
// The map themes. The value's name is its identity everywhere: the
// "map_theme" preference, folder and archive names and inside the archives.
#include <QString>
#include <QUrl>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// MapTheme (model/enums.h): mapDark, mapIsland, mapDynamicSummer, mapLeisurelySummer.
inline QString mapThemeName(MapTheme theme) { return enumName(theme); }
inline std::optional<MapTheme> mapThemeByName(const QString& name) { return enumByName<MapTheme>(name); }
// The theme that ships with the program; never downloaded.
inline bool isAssetMapTheme(MapTheme theme) { return theme == MapTheme::mapDynamicSummer; }

// The archive address below the static download base given ("" = the build's).
QUrl mapThemeDownloadUrl(MapTheme theme, const QString& downloadBase = {});

}  // namespace zorva
