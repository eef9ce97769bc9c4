#include "feature/tunnel/data/leaf_config_generator.h"

#include <QStringList>
#include <stdexcept>

#include "core/directories/app_directories.h"
#include "core/preferences/preferences.h"
#include "feature/tunnel/data/leaf_asset_location.h"
#include "feature/tunnel/data/smart_ruleset_installer.h"

namespace zorva {

bool isSingleConfigLine(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029) return false;
  }
  return true;
}

QCoro::Task<LeafConfigInputs> LeafConfigGenerator::readInputs(Ref ref, bool windowsServiceFallback) {
  LeafConfigInputs in;
  const bool globalMode = ref.read(Preferences::globalMode);
  in.countryCode = ref.read(Preferences::userCountryCode).toLower();
  in.logLevel = ref.read(Preferences::leafLogLevel);
  auto dirsTask = readFuture(ref.container(), appDirectoriesProvider);
  const AppDirectoriesData dirs = co_await std::move(dirsTask);
  in.platform = ref.read(leafRuntimePlatformProvider);

  const bool windows = in.platform == LeafRuntimePlatform::windows;
  const bool desktopService = windows || in.platform == LeafRuntimePlatform::linux;
  const bool fallback = windowsServiceFallback && windows;
  if (!desktopService) in.logFolder = AppDirectories::leafLogsDirectory(dirs);
  if (!fallback) {
    if (windows) {
      in.assetLocation = windowsBundledLeafAssetLocation();
    } else if (!desktopService) {
      if (globalMode) {
        in.assetLocation = dirs.assetDir;
      } else {
        auto installer = ref.read(smartRulesetInstallerProvider);
        auto ensuring = installer->ensureCountrySmartRulesets(in.countryCode);
        in.assetLocation = co_await std::move(ensuring);
      }
    }
  }
  in.proxyMode = globalMode || fallback;
  co_return in;
}

QString LeafConfigGenerator::render(const LeafConfigInputs& in, const QString& proxyLine) {
  auto line = [](const QString& text, const char* what) {
    if (!isSingleConfigLine(text))
      throw std::invalid_argument(std::string(what) + " cannot be written into one configuration line");
    return text;
  };
  QStringList lines{"[General]", "log-level = " + configValue(in.logLevel)};
  if (in.platform == LeafRuntimePlatform::windows || in.platform == LeafRuntimePlatform::linux) {
    lines << "logoutput = console";
  } else {
    lines << "log-output = " + line(in.logFolder, "the log folder") << "log-max-days = 3"
          << "log-max-size = 100mb";
  }
  lines << QString("mode = ") + (in.proxyMode ? "proxy" : "smart");
  lines << "country = " + line(in.countryCode, "the country code");
  lines << QString();
  if (in.assetLocation) {
    lines << "[Env]"
          << "ASSET_LOCATION = " + line(*in.assetLocation, "the asset location") << "AUTO_DOWNLOAD = false"
          << QString();
  }
  lines << "[Proxy]" << line(proxyLine, "the proxy line") << QString();
  return lines.join('\n');
}

}  // namespace zorva
