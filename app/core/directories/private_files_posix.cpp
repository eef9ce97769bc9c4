#include "core/directories/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorva {
namespace {

[[noreturn]] void failWith(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(what + " " + path + ": " + std::generic_category().message(error));
}

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Group and other bits off; the owner's stay as they are.
void narrowToOwner(int fd, const struct stat& st, const std::string& path) {
  if (st.st_uid != geteuid() || (st.st_mode & 077) == 0) return;
  if (fchmod(fd, st.st_mode & 0700) != 0) failWith("cannot restrict", path, errno);
}

}  // namespace

void FileHandle::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void createPrivateDirectories(const QString& path) {
  if (path.isEmpty()) throw std::runtime_error("the platform reported no folder");
  const std::filesystem::path target(nativePath(path));
  std::filesystem::path prefix;
  for (const auto& part : target) {
    prefix /= part;
    if (part == prefix.root_path() || part.empty()) continue;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    failWith("cannot create folder", prefix.string(), errno);
  }
  // Links are followed here: the user may have moved the folder elsewhere.
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) failWith("cannot create folder", target.string(), errno);
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWith("cannot inspect folder", target.string(), errno);
  narrowToOwner(fd, st, target.string());
}

void preparePrivateFile(const QString& path) {
  const std::string native = nativePath(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  // A folder in its place is left for the opener to refuse in its own words.
  if (fd < 0 && errno == EISDIR) return;
  if (fd < 0) failWith("cannot create file", native, errno);
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWith("cannot inspect file", native, errno);
  if (S_ISREG(st.st_mode)) narrowToOwner(fd, st, native);
}

QString privateSubdirectory(const QString& parent, const QString& name) {
  if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
    throw std::invalid_argument("not a folder name: " + name.toStdString());
  const QString full = QDir(parent).filePath(name);
  const std::string native = nativePath(full);
  if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) failWith("cannot create folder", native, errno);
  // Whoever can write to the parent may have put a link or a folder of their
  // own in our place; use neither.
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) failWith("cannot use folder", native, errno);
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWith("cannot inspect folder", native, errno);
  if (st.st_uid != geteuid())
    throw std::runtime_error("cannot use folder " + native + ": it belongs to another user");
  narrowToOwner(fd, st, native);
  return full;
}

QString userTempDirectory(const QString& tempDir) {
  if (tempDir.isEmpty()) throw std::runtime_error("the platform reported no temporary folder");
  // Only a missing one is made; the shared folder itself is never narrowed.
  if (!QFileInfo::exists(tempDir)) createPrivateDirectories(tempDir);
  return privateSubdirectory(tempDir, QStringLiteral("zorvavpn-%1").arg(geteuid()));
}

FileHandle createExclusiveFile(const QString& dir, const QString& name) {
  const std::string native = nativePath(QDir(dir).filePath(name));
  // unlink removes a link itself, never its target.
  if (::unlink(native.c_str()) != 0 && errno != ENOENT) failWith("cannot delete", native, errno);
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) failWith("cannot create file", native, errno);
  return FileHandle(fd);
}

}  // namespace zorva
