#pragma once
// Names and rules of the update package files: local names per channel and
// version, the download's own file name, and which files a clean-up removes.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zorva {

// No package, partial file or announced length may exceed this.
inline constexpr std::int64_t kMaxApkPackageBytes = 512LL * 1024 * 1024;
inline const QString kLegacyCacheChannel = QStringLiteral("legacy");
inline const QString kManagedApkPrefix = QStringLiteral("ZorvaVPN-");

struct ApkPackageFiles {
  // Every character outside [A-Za-z0-9._-] becomes "_".
  static QString safeCacheSegment(const QString& text);
  static bool usesScopedCache(const QString& channel, std::optional<std::int64_t> versionCode);
  // "ZorvaVPN-2.4.0.apk", "android-other", 240 -> "ZorvaVPN-2.4.0--android-other--v240.apk".
  static QString localFileName(const QString& fileName, const QString& channel,
                               std::optional<std::int64_t> versionCode);
  static bool isManagedApkFile(const QString& name);
  static bool isScopedName(const QString& name);
  // Whether the clean-up for `channel` removes a managed file that is not
  // one of the kept package's artifacts.
  static bool obsoleteForChannel(const QString& name, const QString& channel);
  // The three artifacts of a final path: itself, ".part", ".part.meta".
  static QStringList artifactsOf(const QString& finalPath);
};

// The download address of a package and the file name taken from it.
struct AndroidApkDownloadInfo {
  QString url;
  QString fileName;

  // The last path segment, percent-decoded, made safe (see safeCacheSegment).
  // None, with the reason in `why`, for an address that is not https with a
  // host, has no last segment, or whose name does not begin "ZorvaVPN-".
  static std::optional<AndroidApkDownloadInfo> fromUrl(const QString& url, QString* why = nullptr);
};

// The address without its query and fragment, for logs.
QString urlForLog(const QString& url);

}  // namespace zorva
