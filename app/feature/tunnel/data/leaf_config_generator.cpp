/*
 * Writes the tunnel core's configuration text for one server. generate first gathers the settings
 * with readInputs, which may wait for directories and rulesets, and then passes them with the
 * server's proxy line to render, which reads no outside state. Values are checked before they
 * enter the text, because a line break or comma inside one would change the meaning of what
 * follows.
 */
#include "feature/tunnel/data/leaf_config_generator.h"

#include <QStringList>
#include <stdexcept>

#include "core/directories/app_directories.h"
#include "core/error/app_failures.h"
#include "core/preferences/preferences.h"
#include "feature/tunnel/data/leaf_asset_location.h"
#include "feature/tunnel/data/smart_ruleset_installer.h"

namespace zorva {

// Refuses control characters, tab included, as well as the Unicode line and paragraph separators.
// Empty text passes.
bool isSingleConfigLine(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029) return false;
  }
  return true;
}

namespace {

// A value inside the proxy line must not end its item or its line.
QString item(const ServerModel& server, const QString& value) {
  // Items are separated by commas, so a password such as "a,b" would be read as two items. It is
  // refused with a failure, not escaped.
  if (!isSingleConfigLine(value) || value.contains(','))
    throwFailure(UnsupportedNodeProtocolFailure(server.protocol()));
  return value;
}

}  // namespace

QString LeafConfigGenerator::cipherName(ShadowsocksEncryption encryption) {
  switch (encryption) {
    case ShadowsocksEncryption::blake3Aes128Gcm:
      return QStringLiteral("2022-blake3-aes-128-gcm");
    case ShadowsocksEncryption::blake3Aes256Gcm:
      return QStringLiteral("2022-blake3-aes-256-gcm");
    case ShadowsocksEncryption::blake3Chacha20Poly1305:
      break;
  }
  return QStringLiteral("2022-blake3-chacha20-poly1305");
}

// Yields for example "MySS2022 = ss, host, 443, encrypt-method=..., password=..., mux=true". The
// port needs no check, being a number.
QString LeafConfigGenerator::shadowsocksProxyLine(const ShadowsocksServer& s) {
  const ServerModel server(s);
  return QStringList{"MySS2022 = ss",
                     item(server, s.address),
                     QString::number(s.port),
                     "encrypt-method=" + cipherName(s.encryption),
                     "password=" + item(server, s.authPayload),
                     "mux=true"}
      .join(", ");
}

QString LeafConfigGenerator::vlessProxyLine(const V2rayServer& s) {
  // Both keys must be present and non-empty. These checks also have to come first because the
  // optionals are dereferenced below.
  if (!s.publicKey || s.publicKey->isEmpty())
    throw std::invalid_argument("VLESS Reality public key is required");
  if (!s.shortId || s.shortId->isEmpty()) throw std::invalid_argument("VLESS Reality short id is required");
  const ServerModel server(s);
  return QStringList{"MyVless = vless",
                     item(server, s.address),
                     QString::number(s.port),
                     item(server, s.authPayload),
                     "reality=true",
                     "sni=" + item(server, s.serverName.value_or(s.address)),
                     "reality-public-key=" + item(server, *s.publicKey),
                     "reality-short-id=" + item(server, *s.shortId),
                     "flow=" + item(server, s.flow.value_or(QStringLiteral("xtls-rprx-vision")))}
      .join(", ");
}

// Server kinds other than these two end in a failure, so no configuration is written without a
// usable proxy line.
QString LeafConfigGenerator::proxyLine(const ServerModel& server) {
  if (const auto* ss = server.as<ShadowsocksServer>()) return shadowsocksProxyLine(*ss);
  if (const auto* vless = server.as<V2rayServer>()) return vlessProxyLine(*vless);
  throwFailure(UnsupportedNodeProtocolFailure(server.protocol()));
}

QCoro::Task<QString> LeafConfigGenerator::generate(Ref ref, ServerModel server, bool windowsServiceFallback) {
  const LeafConfigInputs inputs = co_await readInputs(ref, windowsServiceFallback);
  co_return render(inputs, proxyLine(server));
}

QCoro::Task<LeafConfigInputs> LeafConfigGenerator::readInputs(Ref ref, bool windowsServiceFallback) {
  LeafConfigInputs in;
  // Read before the first co_await, so a change made during the waits below does not mix two modes
  // in one configuration.
  const bool globalMode = ref.read(Preferences::globalMode);
  in.countryCode = ref.read(Preferences::userCountryCode).toLower();
  in.logLevel = ref.read(Preferences::leafLogLevel);
  const AppDirectoriesData dirs = co_await readFuture(ref.container(), appDirectoriesProvider);
  in.platform = ref.read(leafRuntimePlatformProvider);

  const bool windows = in.platform == LeafRuntimePlatform::windows;
  const bool desktopService = windows || in.platform == LeafRuntimePlatform::linux;
  // The fallback flag counts on Windows alone; elsewhere it changes nothing.
  const bool fallback = windowsServiceFallback && windows;
  if (!desktopService) in.logFolder = AppDirectories::leafLogsDirectory(dirs);
  // Linux and the Windows fallback leave the location unset, and render then omits the [Env]
  // section.
  if (!fallback) {
    if (windows) {
      in.assetLocation = windowsBundledLeafAssetLocation();
    } else if (!desktopService) {
      if (globalMode) {
        in.assetLocation = dirs.assetDir;
      } else {
        // Smart mode needs the country's rulesets, so this step may wait for them; global mode
        // uses the asset folder as it is.
        auto installer = ref.read(smartRulesetInstallerProvider);
        in.assetLocation = co_await installer->ensureCountrySmartRulesets(in.countryCode);
      }
    }
  }
  // The fallback forces proxy mode even when global mode is off, as it names no asset folder.
  in.proxyMode = globalMode || fallback;
  co_return in;
}

QString LeafConfigGenerator::render(const LeafConfigInputs& in, const QString& proxyLine) {
  // The last check before text enters the file: a line break in a value would start a setting of
  // its own, so it throws.
  auto line = [](const QString& text, const char* what) {
    if (!isSingleConfigLine(text))
      throw std::invalid_argument(std::string(what) + " cannot be written into one configuration line");
    return text;
  };
  QStringList lines{"[General]", "log-level = " + configValue(in.logLevel)};
  // These two platforms log to the console, and readInputs leaves logFolder empty for them. The
  // others need the folder.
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
  // The empty last entry makes the text end with a newline after the proxy line.
  return lines.join('\n');
}

}  // namespace zorva
