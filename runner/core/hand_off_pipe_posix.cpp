/*
 * Asks the kernel which user is at the other end of a connected socket and compares it with this
 * process's effective user. There is no name to hold here, so the reservation keeps no state.
 */
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "hand_off_pipe.h"

namespace zorva::runner {

bool HandOffPipeReservation::reserve(const std::string&) { return true; }

void HandOffPipeReservation::release() {}

bool isTrustedHandOffServer(long long nativeHandle) {
  if (nativeHandle < 0) return false;
  const int fd = static_cast<int>(nativeHandle);
#ifdef SO_PEERCRED
  // Systems without SO_PEERCRED use getpeereid below; either way a failed query counts as a
  // mismatch.
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == geteuid();
#endif
}

}  // namespace zorva::runner
