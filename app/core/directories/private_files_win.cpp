/*
 * Carries out the private folder and file calls through Qt's path functions and the C runtime's
 * descriptors, without setting any permissions itself. The folder calls rely on mkpath, which also
 * succeeds when the folder is already there. createExclusiveFile hands its descriptor to a
 * FileHandle, which then owns it and closes it. Failures leave as exceptions.
 */
#include "core/directories/private_files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorva {
namespace {

[[noreturn]] void failWith(const std::string& what, const QString& path, int error) {
  throw std::runtime_error(what + " " + path.toStdString() + ": " + std::generic_category().message(error));
}

}  // namespace

void FileHandle::reset() {
  // Setting -1 after the close makes a second reset, or the destructor after it, do nothing.
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
}

// The user's profile folders are closed to other users by their ACLs, which
// new folders and files inherit.
void createPrivateDirectories(const QString& path) {
  if (path.isEmpty()) throw std::runtime_error("the platform reported no folder");
  if (!QDir().mkpath(path)) throw std::runtime_error(("cannot create folder " + path).toStdString());
}

void preparePrivateFile(const QString&) {}

QString privateSubdirectory(const QString& parent, const QString& name) {
  // Both separators are refused, since Windows accepts either: "a/b", "a\b" and ".." all throw
  // std::invalid_argument before a folder is made.
  if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..")
    throw std::invalid_argument("not a folder name: " + name.toStdString());
  const QString full = QDir(parent).filePath(name);
  if (!QDir().mkpath(full)) throw std::runtime_error(("cannot create folder " + full).toStdString());
  return full;
}

QString userTempDirectory(const QString& tempDir) {
  if (tempDir.isEmpty()) throw std::runtime_error("the platform reported no temporary folder");
  return tempDir;
}

FileHandle createExclusiveFile(const QString& dir, const QString& name) {
  const QString path = QDir(dir).filePath(name);
  // exists() looks through a link and is false when the target is gone, so links are asked for
  // separately.
  if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
    if (!QFile::remove(path)) throw std::runtime_error(("cannot delete " + path).toStdString());
  }
  // _O_EXCL makes the open fail if the name has come back since the removal. _O_BINARY stops
  // newline translation, and _O_NOINHERIT keeps the descriptor out of child processes.
  const int fd = ::_wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                          _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) failWith("cannot create file", path, errno);
  return FileHandle(fd);
}

}  // namespace zorva
