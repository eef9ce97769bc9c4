#pragma once

#include <QString>

namespace zorva {

// Folders and files that only the current user may open: folders 0700 and
// files 0600 on POSIX. On Windows the user's profile folders already carry
// such ACLs, and these are plain creations.

// An open file descriptor, closed when the handle goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { reset(); }
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_ = -1;
};

// Creates path and its missing ancestors, each new folder 0700. When the
// folder itself already exists, belongs to this user and is open to others,
// it is narrowed to 0700. Throws std::runtime_error.
void createPrivateDirectories(const QString& path);

// Creates the file 0600 when it is missing, and narrows an existing file of
// this user that others may read. For files that another library then opens
// by name (SQLite gives its journal files the database file's mode). A
// folder of that name is left alone. Throws std::runtime_error.
void preparePrivateFile(const QString& path);

// parent/name as a folder of this user only. Created 0700; an existing one
// is used only when it is a real folder (not a link) of this user, and is
// narrowed to 0700 when others may enter it. For folders below a folder that
// other users can write to, such as the system's temporary folder.
// Throws std::runtime_error.
QString privateSubdirectory(const QString& parent, const QString& name);

// The current user's own folder below tempDir: tempDir/"zorvavpn-<uid>" on
// POSIX, where the temporary folder is shared by all users; tempDir itself on
// Windows, where it already belongs to the user. Throws std::runtime_error.
QString userTempDirectory(const QString& tempDir);

// Opens dir/name for writing as a new file of mode 0600, never through a
// link (O_CREAT | O_EXCL | O_NOFOLLOW). An old file or link of that name is
// removed first; what a link points to is never touched. Throws
// std::runtime_error.
FileHandle createExclusiveFile(const QString& dir, const QString& name);

}  // namespace zorva
