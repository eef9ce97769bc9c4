#pragma once

#include <QString>

namespace zorva {

// The folder where the tunnel core finds its assets on Windows: the
// LEAF_ASSET_LOCATION variable, else the content of
// "leaf_service_asset_location.txt" beside the program, else the assets
// bundled with the program. A value that spans lines is refused (it would add
// lines to the configuration) and the bundled folder is used instead.
QString windowsBundledLeafAssetLocation();
// The same for a given program folder and variable value.
QString windowsBundledLeafAssetLocation(const QString& programDir, const QString& environmentValue);

// Collapses "." and "..", and writes back-slash separators; keeps a drive
// letter or a "\\server\share" prefix.
QString normalizeWindowsPath(const QString& path);

}  // namespace zorva
