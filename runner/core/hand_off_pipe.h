#pragma once

#include <string>

namespace zorva::runner {

// Named pipes are machine-wide on Windows: a process of another user could
// create the hand-off pipe first and be handed later starts' links (which
// may carry one-time codes). So the running instance takes the name's first
// instance before the toolkit's server joins it, and a later start hands off
// only to a server that runs this same program as this same user. POSIX
// sockets live in the user's own runtime folder; there the peer's user is
// checked.

// Holds the first instance of the pipe `serverName` (Windows); elsewhere
// reserving always succeeds.
class HandOffPipeReservation {
 public:
  HandOffPipeReservation() = default;
  ~HandOffPipeReservation() { release(); }
  HandOffPipeReservation(const HandOffPipeReservation&) = delete;
  HandOffPipeReservation& operator=(const HandOffPipeReservation&) = delete;

  // False when the name is taken already: another process serves it.
  bool reserve(const std::string& serverName);
  void release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // the pipe's first instance
#endif
};

// The connected hand-off socket's native handle (the pipe handle on
// Windows, the socket's descriptor elsewhere): true when its server is this
// program run by this user.
bool isTrustedHandOffServer(long long nativeHandle);

}  // namespace zorva::runner
