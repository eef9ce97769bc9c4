/*
 * Derives the local names of update package files and sorts out which ones are stale. fromUrl
 * takes a cleaned file name from a download address, and localFileName extends a name with channel
 * and version code when the scoped cache applies. The "--channel--vN.apk" form it builds is the
 * one isScopedName recognises and obsoleteForChannel searches for, so these three must change
 * together. Nothing here touches the disk.
 */
#include "feature/app_update/data/apk_package_files.h"

#include <QRegularExpression>
#include <QUrl>

namespace zorva {

QString ApkPackageFiles::safeCacheSegment(const QString& text) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  QString out = text;
  return out.replace(unsafe, QStringLiteral("_"));
}

// The legacy channel, or a missing version code, keeps the plain file name.
bool ApkPackageFiles::usesScopedCache(const QString& channel, std::optional<std::int64_t> versionCode) {
  return channel != kLegacyCacheChannel && versionCode.has_value();
}

QString ApkPackageFiles::localFileName(const QString& fileName, const QString& channel,
                                       std::optional<std::int64_t> versionCode) {
  if (!usesScopedCache(channel, versionCode)) return fileName;
  // The search runs on a lower-case copy, so "ZorvaVPN-2.4.0.APK" is cut at 14 as well; the result
  // then ends in a lower-case ".apk". Without the extension the whole name is the base.
  const int cut = fileName.toLower().lastIndexOf(QStringLiteral(".apk"));
  const QString base = cut < 0 ? fileName : fileName.left(cut);
  return base + "--" + safeCacheSegment(channel) + "--v" + QString::number(*versionCode) + ".apk";
}

bool ApkPackageFiles::isManagedApkFile(const QString& name) {
  return name.startsWith(kManagedApkPrefix) &&
         (name.endsWith(QStringLiteral(".apk")) || name.endsWith(QStringLiteral(".apk.part")) ||
          name.endsWith(QStringLiteral(".apk.part.meta")));
}

bool ApkPackageFiles::isScopedName(const QString& name) {
  // Anchored at the end, so the partial file and its meta file count as scoped along with the
  // package.
  static const QRegularExpression scoped(QStringLiteral("--[A-Za-z0-9._-]+--v\\d+\\.apk(?:\\.part(?:\\.meta)?)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
  return scoped.match(name).hasMatch();
}

bool ApkPackageFiles::obsoleteForChannel(const QString& name, const QString& channel) {
  const bool scoped = isScopedName(name);
  // For "beta", "X--beta--v240.apk" and the unscoped "X.apk" are obsolete, while
  // "X--stable--v240.apk" stays for its own channel. The legacy channel clears unscoped names
  // only.
  if (channel == kLegacyCacheChannel) return !scoped;
  if (!scoped) return true;
  return name.contains("--" + safeCacheSegment(channel) + "--v");
}

QStringList ApkPackageFiles::artifactsOf(const QString& finalPath) {
  return {finalPath, finalPath + ".part", finalPath + ".part.meta"};
}

std::optional<AndroidApkDownloadInfo> AndroidApkDownloadInfo::fromUrl(const QString& url, QString* why) {
  auto refuse = [why](const char* reason) -> std::optional<AndroidApkDownloadInfo> {
    if (why) *why = QString::fromUtf8(reason);
    return std::nullopt;
  };
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
    return refuse("the package address is not https");
  // Split while still encoded, so that a "%2F" inside the name is not taken for a path separator.
  const QString encodedPath = parsed.path(QUrl::FullyEncoded);
  const int slash = encodedPath.lastIndexOf('/');
  const QString lastEncoded = slash < 0 ? encodedPath : encodedPath.mid(slash + 1);
  const QString decoded = QUrl::fromPercentEncoding(lastEncoded.toUtf8());
  if (decoded.isEmpty()) return refuse("the package address has no file name");
  // A decoded "/" or "\" (from %2F, %5C) becomes "_", so the name stays one
  // segment of the update folder.
  const QString name = ApkPackageFiles::safeCacheSegment(decoded);
  if (!name.startsWith(kManagedApkPrefix)) return refuse("the package file name is not allowed");
  return AndroidApkDownloadInfo{url, name};
}

// User name and password are dropped too, and an address that does not parse is replaced by a
// fixed text rather than echoed.
QString urlForLog(const QString& url) {
  const QUrl parsed(url);
  if (!parsed.isValid()) return QStringLiteral("(invalid address)");
  return parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

}  // namespace zorva
