/*
 * Maps each error kind to one fixed sentence, adding `detail` where the kind carries one and the
 * service's code name for a rejection.
 */
#include "client_error.h"

namespace leaf::client {

std::string LeafServiceClientError::display() const {
  switch (kind) {
    case Kind::NotSupported:
      return "leaf-service IPC is not supported on this platform";
    case Kind::Unavailable:
      return "the local leaf-service daemon is unavailable";
    case Kind::AccessDenied:
      return "access to the local leaf-service daemon was denied";
    case Kind::Connect:
      return "connect to leaf-service failed: " + detail;
    case Kind::Identity:
      return "the Windows leaf-service named-pipe server identity is invalid: " + detail;
    case Kind::Transport:
      return "leaf-service IPC transport failed: " + detail;
    case Kind::Timeout:
      return "leaf-service IPC request timed out";
    case Kind::Protocol:
      return "leaf-service IPC protocol error: " + detail;
    case Kind::Rejected:
      // The std::string wrapper is needed because code_name returns a C string, and two C strings
      // cannot be joined with +.
      return std::string("leaf-service rejected the request (") + api::code_name(code) + "): " + detail;
    case Kind::Closed:
      return "leaf-service IPC connection closed";
    // Asks for a snapshot first because a blind retry could apply the same request twice.
    case Kind::OutcomeUnknown:
      return "leaf-service may have applied the request before IPC disconnected; reconnect and "
             "fetch a snapshot before retrying";
  }
  // Reached only if `kind` holds a value outside the enum. Without a default branch, compilers can
  // warn about an unhandled kind.
  return {};
}

}  // namespace leaf::client
