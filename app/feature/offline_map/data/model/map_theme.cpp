/*
 * Builds a theme's archive address from its name, replacing only the base of the build's link
 * settings when one is given.
 */
#include "feature/offline_map/data/model/map_theme.h"

#include "core/util/external_links.h"

namespace zorva {

QUrl mapThemeDownloadUrl(MapTheme theme, const QString& downloadBase) {
  ExternalLinks::Settings settings = ExternalLinks::buildSettings();
  if (!downloadBase.isEmpty()) settings.downloadBase = downloadBase;
  return ExternalLinks(settings).mapThemeDownload(mapThemeName(theme));
}

}  // namespace zorva
