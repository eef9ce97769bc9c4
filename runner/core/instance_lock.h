#pragma once

#include <string>

namespace zorva::runner {

// The lock that makes the program a single instance in the user's session:
// the named mutex "Local\ZorvaVPN.SingleInstance" on Windows; elsewhere a
// lock file of that name in the user's runtime folder. Held until released
// or the process ends.
class InstanceLock {
 public:
  enum class Result { Acquired, AlreadyRunning, Failed };

  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  Result acquire();
  void release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // Windows mutex
#else
  int fd_ = -1;  // POSIX lock file
#endif
};

// The local server name on which the running instance takes the arguments of
// later starts (a pipe name on Windows, a socket path elsewhere); per user
// and session like the lock.
std::string handOffServerName();

// Lets the running instance's window take the foreground and posts it the
// activate message (Windows); a no-op elsewhere, where the hand-off itself
// wakes the window.
void wakeRunningInstanceWindow();

}  // namespace zorva::runner
