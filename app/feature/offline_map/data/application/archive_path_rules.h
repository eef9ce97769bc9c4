#pragma once
// The name rules of map theme archives, as pure functions. Archive names are
// checked under both POSIX and Windows rules whatever the host is, so a name
// that would escape on either system is refused everywhere; std::filesystem
// knows only the host's rules, so the path operations here are our own.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zorva {

// A refused archive (an entry, a limit, a format); the message is the text
// the user-facing failure carries.
class MapArchiveFormatError : public std::runtime_error {
 public:
  explicit MapArchiveFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace posix_path {
bool isAbsolute(const QString& path);
// Collapses "." and "..", repeated and trailing separators; "" becomes ".".
QString normalize(const QString& path);
QString join(const QString& base, const QString& part);
// `path` lies strictly below `root` (both compared as given).
bool isWithin(const QString& root, const QString& path);
}  // namespace posix_path

namespace windows_path {
// "C:\x", "C:/x", "\x", "\\server\share".
bool isAbsolute(const QString& path);
// As posix_path::normalize with "\" (and "/") as separators, keeping a root
// such as "C:\" or "\"; the answer uses "\".
QString normalize(const QString& path);
QString join(const QString& base, const QString& part);
// Case-insensitive, as Windows file systems compare.
bool isWithin(const QString& root, const QString& path);
}  // namespace windows_path

// Two characters or more, the second ":" and the first an ASCII letter.
bool hasWindowsDrivePrefix(const QString& path);
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, CLOCK$, COM0-9 and LPT0-9 (also with
// the superscript digits), judged on the part before the first ".".
bool isWindowsReservedName(const QString& segment);
bool isWindowsUnsafeSegment(const QString& segment);

// The normalised POSIX form of an entry name; throws MapArchiveFormatError.
QString validatedPortableArchivePath(const QString& name);
// macOS metadata that archives made on a Mac carry.
bool isSystemArchiveEntry(const QString& normalizedPath);
// The path below the theme folder, split into segments (the theme folder
// first); throws when the first segment is not the theme.
QStringList validatedThemeArchivePath(const QString& normalizedPath, const QString& themeName);

}  // namespace zorva
