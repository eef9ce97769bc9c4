#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "instance_lock.h"
#include "runner_names.h"

namespace zorva::runner {

namespace {

// The user's runtime folder (XDG_RUNTIME_DIR), else a private folder of the
// user in /tmp. Empty when neither is usable.
std::string runtimeFolder() {
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
    struct stat st {};
    if (::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  }
  std::string dir = "/tmp/zorvavpn-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // Somebody else's folder there must not receive our socket.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return dir;
}

}  // namespace

InstanceLock::Result InstanceLock::acquire() {
  release();
  const std::string dir = runtimeFolder();
  if (dir.empty()) return Result::Failed;
  // The mutex's name with its namespace separator made file-safe.
  const std::string path = dir + "/Local_" + kSingleInstanceName + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Result::AlreadyRunning : Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string handOffServerName() {
  const std::string dir = runtimeFolder();
  if (dir.empty()) return {};
  return dir + "/" + kSingleInstanceName + ".sock";
}

void wakeRunningInstanceWindow() {}

}  // namespace zorva::runner
