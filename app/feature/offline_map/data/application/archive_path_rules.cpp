/*
 * Decides which entry names of a map archive are accepted, purely on strings and without touching
 * the disk. The same rules hold on every platform: a name is tested in both its POSIX and its
 * Windows reading, and one failing either is rejected with MapArchiveFormatError. The two path
 * namespaces supply normalize, join and isWithin for that, sharing the segment and prefix helpers.
 * Callers get back a relative path with forward slashes, which the theme check then splits.
 */
#include "feature/offline_map/data/application/archive_path_rules.h"

#include <QVector>

namespace zorva {
namespace {

// Collapses the segments of a path below its root.
QString collapseSegments(const QStringList& parts, bool rooted, QChar sep) {
  // A ".." removes the segment before it. With none left, it is dropped below a root but kept in a
  // relative path: "a/../../b" gives "b" when rooted and "../b" when not.
  QStringList out;
  for (const QString& part : parts) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!out.isEmpty() && out.last() != QLatin1String(".."))
        out.removeLast();
      else if (!rooted)
        out.append(part);
      continue;
    }
    out.append(part);
  }
  return out.join(sep);
}

bool withinBy(const QString& root, const QString& path, QChar sep, Qt::CaseSensitivity cs) {
  // The separator is part of the prefix, so "/maps2" does not count as inside "/maps". The root
  // itself is not within itself either, since the path must be longer than the prefix.
  const QString prefix = root.endsWith(sep) ? root : root + sep;
  return path.size() > prefix.size() && path.startsWith(prefix, cs);
}

// The root of a Windows path: "\\server\share", "C:\", "C:" or "\"; "" when relative.
QString windowsRoot(const QString& p) {
  // For "\\srv\share\x" the root is "\\srv\share"; if the server or share part has no end, the
  // whole string is the root.
  if (p.startsWith(QLatin1String("\\\\"))) {
    const int server = p.indexOf('\\', 2);
    if (server < 0) return p;
    const int share = p.indexOf('\\', server + 1);
    return share < 0 ? p : p.left(share);
  }
  if (hasWindowsDrivePrefix(p)) return p.size() > 2 && p[2] == '\\' ? p.left(3) : p.left(2);
  if (p.startsWith('\\')) return QStringLiteral("\\");
  return {};
}

}  // namespace

namespace posix_path {

bool isAbsolute(const QString& path) { return path.startsWith('/'); }

QString normalize(const QString& path) {
  const bool rooted = isAbsolute(path);
  const QString body = collapseSegments(path.split('/'), rooted, '/');
  if (rooted) return "/" + body;
  return body.isEmpty() ? QStringLiteral(".") : body;
}

QString join(const QString& base, const QString& part) {
  // An absolute part replaces the base altogether, so a join alone does not keep a path below its
  // base; isWithin has to follow.
  if (base.isEmpty() || isAbsolute(part)) return part;
  return base.endsWith('/') ? base + part : base + '/' + part;
}

bool isWithin(const QString& root, const QString& path) {
  return withinBy(normalize(root), normalize(path), '/', Qt::CaseSensitive);
}

}  // namespace posix_path

namespace windows_path {

bool isAbsolute(const QString& path) {
  const QString p = QString(path).replace('/', '\\');
  if (p.startsWith('\\')) return true;
  // "C:x" is not absolute here, because it is relative to the current directory of drive C.
  // Callers that must refuse it test the drive prefix as well.
  return hasWindowsDrivePrefix(p) && p.size() > 2 && p[2] == '\\';
}

QString normalize(const QString& path) {
  const QString p = QString(path).replace('/', '\\');
  const QString root = windowsRoot(p);
  const QString body = collapseSegments(p.mid(root.size()).split('\\'), !root.isEmpty(), '\\');
  if (root.isEmpty()) {
    if (body.isEmpty()) return QStringLiteral(".");
    // "a\..\c:x" is relative; without its first segments "c:x" would name drive C.
    return hasWindowsDrivePrefix(body) ? QStringLiteral(".\\") + body : body;
  }
  if (body.isEmpty()) return root;
  // A root of size 2 such as "C:" gets no separator, since "C:\x" would name a different place
  // than "C:x".
  return root.endsWith('\\') || root.size() == 2 ? root + body : root + '\\' + body;
}

QString join(const QString& base, const QString& part) {
  if (base.isEmpty() || isAbsolute(part)) return part;
  return base.endsWith('\\') || base.endsWith('/') ? base + part : base + '\\' + part;
}

bool isWithin(const QString& root, const QString& path) {
  return withinBy(normalize(root), normalize(path), '\\', Qt::CaseInsensitive);
}

}  // namespace windows_path

bool hasWindowsDrivePrefix(const QString& path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char16_t c = path[0].unicode();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWindowsReservedName(const QString& segment) {
  // Only the part before the first dot counts, without trailing spaces: "nul.tar.gz" is tested as
  // "NUL" and "com1 .txt" as "COM1".
  QString stem = segment.section('.', 0, 0).toUpper();
  while (!stem.isEmpty() && (stem.endsWith(' ') || stem.endsWith('.'))) stem.chop(1);
  static const QStringList fixed{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  if (fixed.contains(stem)) return true;
  if (stem.size() != 4) return false;
  const QString head = stem.left(3);
  if (head != QLatin1String("COM") && head != QLatin1String("LPT")) return false;
  // Besides the plain digits, the superscript one, two and three are accepted as port numbers.
  const char16_t d = stem[3].unicode();
  // COM0 and LPT0 are reserved too on current Windows.
  return (d >= '0' && d <= '9') || d == 0x00B9 || d == 0x00B2 || d == 0x00B3;
}

bool isWindowsUnsafeSegment(const QString& segment) {
  return segment.isEmpty() || segment.contains(':') || segment.endsWith(' ') || segment.endsWith('.') ||
         isWindowsReservedName(segment);
}

QString validatedPortableArchivePath(const QString& name) {
  if (name.isEmpty() || name.contains(QChar(0)))
    throw MapArchiveFormatError("Archive entry has an invalid name");
  const QString posixForm = QString(name).replace('\\', '/');
  QString trimmed = posixForm;
  // One trailing slash marks a directory entry and is allowed. A second one leaves an empty last
  // segment, which the loop below rejects.
  if (trimmed.endsWith('/')) trimmed.chop(1);
  const QString windowsForm = QString(name).replace('/', '\\');
  // The drive prefix is tested separately because "C:x" passes both isAbsolute checks.
  if (posixForm.startsWith('/') || windowsForm.startsWith('\\') || posix_path::isAbsolute(posixForm) ||
      windows_path::isAbsolute(windowsForm) || hasWindowsDrivePrefix(windowsForm))
    throw MapArchiveFormatError("Archive entry is absolute: " + name);
  // "." and ".." end with a dot and so are refused here, as are empty segments. The escape checks
  // further down matter only if this rule is loosened.
  for (const QString& segment : trimmed.split('/')) {
    if (isWindowsUnsafeSegment(segment))
      throw MapArchiveFormatError("Archive entry has a Windows-unsafe path segment: " + name);
  }
  const QString normalized = posix_path::normalize(trimmed);
  if (normalized == QLatin1String(".") || normalized == QLatin1String("..") || normalized.startsWith("../"))
    throw MapArchiveFormatError("Archive entry escapes its root: " + name);
  // The roots are mere examples for the comparison. Joining the name to each and normalizing shows
  // whether it would leave the root under either set of path rules.
  const QString posixRoot = QStringLiteral("/offline-map-root");
  const QString windowsRootPath = QStringLiteral("C:\\offline-map-root");
  const QString posixJoined = posix_path::normalize(posix_path::join(posixRoot, normalized));
  const QString windowsJoined = windows_path::normalize(windows_path::join(windowsRootPath, windowsForm));
  if (!posix_path::isWithin(posixRoot, posixJoined) ||
      !windows_path::isWithin(windowsRootPath, windowsJoined))
    throw MapArchiveFormatError("Archive entry escapes a supported filesystem root: " + name);
  // "maps\a/" comes back as "maps/a": forward slashes and no trailing one.
  return normalized;
}

bool isSystemArchiveEntry(const QString& p) {
  // Expects forward slashes. "__MACOSX" counts only at the top level, ".DS_Store" at any depth.
  return p == QLatin1String(".DS_Store") || p == QLatin1String("__MACOSX") || p.startsWith("__MACOSX/") ||
         p.endsWith("/.DS_Store");
}

QStringList validatedThemeArchivePath(const QString& normalizedPath, const QString& themeName) {
  const QStringList segments = normalizedPath.split('/');
  // The first segment must equal the theme name exactly, including case, so "dark2/a" is outside
  // "dark". The returned list still starts with the theme name.
  if (segments.isEmpty() || segments.first() != themeName)
    throw MapArchiveFormatError("Archive entry is outside the " + themeName + " theme: " + normalizedPath);
  return segments;
}

}  // namespace zorva
