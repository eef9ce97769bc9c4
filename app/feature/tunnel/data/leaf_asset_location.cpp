/*
 * Picks the asset folder from three sources in order and returns it as a normalized Windows path.
 * Each outside value goes through usable, which trims it, refuses blank or multi-line text and
 * normalizes the rest. A refused value leads on to the next source; the bundled folder is the last
 * resort.
 */
#include "feature/tunnel/data/leaf_asset_location.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "core/logger/logger.h"

namespace zorva {
namespace {

const Logger& configLogger() {
  static const Logger logger(QStringLiteral("LeafCoreConfig"));
  return logger;
}

bool spansLines(const QString& s) {
  for (QChar c : s)
    if (c == '\n' || c == '\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)) return true;
  return false;
}

// The location if it can be written into one configuration line.
std::optional<QString> usable(const QString& raw, const char* source) {
  // Trimmed before the line check, so the newline that often ends a text file does not get the
  // value refused.
  const QString trimmed = raw.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (spansLines(trimmed)) {
    configLogger().warning(QStringLiteral("ignoring a leaf asset location from %1 that spans several lines")
                               .arg(QString::fromLatin1(source)));
    return std::nullopt;
  }
  return normalizeWindowsPath(trimmed);
}

}  // namespace

QString normalizeWindowsPath(const QString& path) {
  QString p = path;
  p.replace('/', '\\');
  QString prefix;
  // Tested before the single back-slash, which would match a network path too and lose one of its
  // slashes.
  if (p.startsWith("\\\\")) {
    prefix = "\\\\";
    p = p.mid(2);
  } else if (p.size() >= 2 && p[1] == ':' && p[0].isLetter()) {
    prefix = p.left(2);
    p = p.mid(2);
    if (p.startsWith('\\')) {
      prefix += '\\';
      p = p.mid(1);
    }
  } else if (p.startsWith('\\')) {
    prefix = "\\";
    p = p.mid(1);
  }
  // Decides what a leading ".." does: "C:\..\a" becomes "C:\a", but "C:..\a" is relative to the
  // drive's current folder and keeps its "..".
  const bool rooted = !prefix.isEmpty() && (prefix.endsWith('\\'));
  QStringList out;
  for (const QString& part : p.split('\\', Qt::SkipEmptyParts)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." removes the part before it unless that is itself a kept "..": "a/../../b" gives
      // "..\b".
      if (!out.isEmpty() && out.last() != "..") {
        out.removeLast();
      } else if (!rooted) {
        out << part;
      }
      continue;
    }
    out << part;
  }
  QString result = prefix + out.join('\\');
  // An empty path, or one that cancels out such as "a/..", becomes ".".
  return result.isEmpty() ? QStringLiteral(".") : result;
}

QString windowsBundledLeafAssetLocation(const QString& programDir, const QString& environmentValue) {
  if (auto fromEnv = usable(environmentValue, "LEAF_ASSET_LOCATION")) return *fromEnv;
  QFile file(programDir + "/leaf_service_asset_location.txt");
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    // A file that could only be read in part is ignored rather than used as a cut-off path.
    if (file.error() == QFileDevice::NoError) {
      if (auto fromFile = usable(QString::fromUtf8(bytes), "leaf_service_asset_location.txt"))
        return *fromFile;
    }
  }
  return normalizeWindowsPath(programDir + "/data/app_assets/assets/core");
}

QString windowsBundledLeafAssetLocation() {
  return windowsBundledLeafAssetLocation(QCoreApplication::applicationDirPath(),
                                         qEnvironmentVariable("LEAF_ASSET_LOCATION"));
}

}  // namespace zorva
